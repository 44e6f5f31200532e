#include "platform/files/bound_name.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/text/cp852.h"

void BindName(TBoundName& name, std::string_view text) {
  size_t n = text.size() < static_cast<size_t>(TBoundName::kMax) ? text.size() : TBoundName::kMax;
  std::memcpy(name.Bytes, text.data(), n);
  name.Bytes[n] = '\0';
  name.Len = static_cast<int>(n);
  name.Host.clear();
}

void BindHostName(TBoundName& name, std::string_view host) {
  BindName(name, "");
  name.Host = host;
}

std::string HostName(const TBoundName& name) {
  if (!name.Host.empty()) return name.Host;
  return Cp852ToUtf8(std::string_view(name.Bytes, static_cast<size_t>(name.Len)));
}

bool HostCanName(const std::string& host) {
  return host.find('\0') == std::string::npos;
}

int OpenHostFile(const std::string& host, int flags, mode_t mode) {
  int fd;
  do {
    fd = open(host.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

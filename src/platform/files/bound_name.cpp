/*
 * Holds a file's name in one of two forms, cut code page 852 bytes or an uncut host name, and
 * turns either into the text the host calls take. Failures are reported from Bytes, whichever form
 * is bound.
 */
#include "platform/files/bound_name.h"

#include <cstring>

#include "platform/files/host_file.h"
#include "platform/process/io_result.h"
#include "platform/text/cp852.h"

static_assert(TBoundName::kMax <= TIOFailure::kNameMax, "a failure keeps the whole bound name");

void BindName(TBoundName& name, std::string_view text) {
  // A text of 85 bytes gives n = 79, so the NUL lands in Bytes[79], the last element.
  size_t n = text.size() < static_cast<size_t>(TBoundName::kMax) ? text.size() : TBoundName::kMax;
  std::memcpy(name.Bytes, text.data(), n);
  name.Bytes[n] = '\0';
  name.Len = static_cast<int>(n);
  name.Host.clear();
}

void BindHostName(TBoundName& name, std::string_view host) {
  // Must come before Host is set, since BindName clears it.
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

void FailOn(const TBoundName& name, int code, TIOOperation operation, int hostError) {
  SetIOFailure(code, std::string_view(name.Bytes, static_cast<size_t>(name.Len)), operation,
               hostError);
}

void FailOnHostError(const TBoundName& name, TIOOperation operation) {
  int err = LastHostError();
  FailOn(name, IOErrorFromHostError(err), operation, err);
}

/*
 * Reads descriptors to their end, finds the next free one and lowers the limit on them.
 */
#include "support/descriptors.h"

#include <unistd.h>

#include <cerrno>

std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}

int LowestFreeDescriptor() {
  int next = dup(0);
  if (next >= 0) close(next);
  return next;
}

TDescriptorLimit::TDescriptorLimit(int from) {
  if (getrlimit(RLIMIT_NOFILE, &Old_) != 0) return;
  rlimit low = Old_;
  // The limit is one above the highest number allowed: 10 still lets descriptor 9 be opened.
  low.rlim_cur = static_cast<rlim_t>(from);
  Set_ = setrlimit(RLIMIT_NOFILE, &low) == 0;
}

TDescriptorLimit::~TDescriptorLimit() {
  if (Set_) setrlimit(RLIMIT_NOFILE, &Old_);
}

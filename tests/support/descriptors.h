// Reading whole texts through file descriptors, for tests that talk to child
// processes through pipes (writing goes through the program's own WriteAll),
// and running out of descriptors on purpose.
#pragma once

#include <sys/resource.h>

#include <string>

// Everything up to the end of the input (again after a signal).
std::string ReadAll(int fd);

// The descriptor the next open gives: the lowest one not in use.
int LowestFreeDescriptor();

// No descriptor from `from` on can be opened while the object lives (the
// soft limit lowered); the limit as before afterwards.
class TDescriptorLimit {
 public:
  explicit TDescriptorLimit(int from);
  ~TDescriptorLimit();
  TDescriptorLimit(const TDescriptorLimit&) = delete;
  TDescriptorLimit& operator=(const TDescriptorLimit&) = delete;
  bool Set() const { return Set_; }

 private:
  rlimit Old_{};
  bool Set_ = false;
};

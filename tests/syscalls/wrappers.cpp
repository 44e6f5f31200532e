// Stand-ins for system calls, for the test builds with system calls changed
// (builds.txt): a build links the unit tests' objects again with
// -Wl,--wrap=CALL for each call it changes, so that every call of CALL in
// the program and the tests comes here. Only the wrapped calls' stand-ins
// are used; the others stay unreferenced.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

extern "C" {

// The calls themselves, where a build wraps them (weak: a build that does
// not leaves them unbound, and their stand-ins unused).
[[gnu::weak]] ssize_t __real_write(int, const void*, size_t);
[[gnu::weak]] ssize_t __real_pwrite(int, const void*, size_t, off_t);
[[gnu::weak]] ssize_t __real_read(int, void*, size_t);
[[gnu::weak]] ssize_t __real_pread(int, void*, size_t, off_t);

// Gives nothing back: the file keeps its size and the space reserved past it.
int __wrap_ftruncate(int, off_t) {
  return 0;
}

// Removes nothing.
int __wrap_unlink(const char*) {
  return 0;
}

// A file system that reserves nothing.
int __wrap_fallocate(int, int, off_t, off_t) {
  errno = EOPNOTSUPP;
  return -1;
}

// Calls that take fewer bytes than asked, as they may: a write at most 1,000
// bytes, a read at most 700.
constexpr size_t kMostWritten = 1000;
constexpr size_t kMostRead = 700;

ssize_t __wrap_write(int fd, const void* bytes, size_t n) {
  return __real_write(fd, bytes, n < kMostWritten ? n : kMostWritten);
}

ssize_t __wrap_pwrite(int fd, const void* bytes, size_t n, off_t at) {
  return __real_pwrite(fd, bytes, n < kMostWritten ? n : kMostWritten, at);
}

ssize_t __wrap_read(int fd, void* bytes, size_t n) {
  return __real_read(fd, bytes, n < kMostRead ? n : kMostRead);
}

ssize_t __wrap_pread(int fd, void* bytes, size_t n, off_t at) {
  return __real_pread(fd, bytes, n < kMostRead ? n : kMostRead, at);
}

}  // extern "C"

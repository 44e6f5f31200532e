// Stand-ins for system calls, for the test builds with system calls changed
// (builds.txt): a build links the unit tests' objects again with
// -Wl,--wrap=CALL for each call it changes, so that every call of CALL in
// the program and the tests comes here. Only the wrapped calls' stand-ins
// are used; the others stay unreferenced.
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

extern "C" {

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

}  // extern "C"

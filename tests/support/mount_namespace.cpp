/*
 * Tries a mount namespace alone, then one together with a user namespace, and either way ends by
 * making the mounts private.
 */
#include "support/mount_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool WriteProcFile(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

std::string Failure(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::string EnterPrivateMountNamespace(bool* throughUserNamespace) {
  if (throughUserNamespace) *throughUserNamespace = false;
  if (unshare(CLONE_NEWNS) != 0) {
    // Read before unshare, since ids not yet mapped in a new user namespace show as the overflow
    // id.
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return Failure("unsharing the user and mount namespaces is refused");
    // Set before the mapping, so it is true even when that fails: the process has already moved.
    if (throughUserNamespace) *throughUserNamespace = true;
    // Without privileges, the kernel refuses gid_map until setgroups is denied.
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
      return Failure("mapping the ids in a user namespace is refused");
  }
  // Copied mounts keep their propagation, so a new mount under a shared one would otherwise reach
  // the old namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Failure("making the mounts private is refused");
  return {};
}

#include "support/mount_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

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
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return Failure("unsharing the user and mount namespaces is refused");
    if (throughUserNamespace) *throughUserNamespace = true;
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
      return Failure("mapping the ids in a user namespace is refused");
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Failure("making the mounts private is refused");
  return {};
}

bool MountSmallDisk(TDisk disk, const std::string& folder, long long bytes) {
  if (disk == TDisk::Tmpfs)
    return mount("tablagen", folder.c_str(), "tmpfs", 0,
                 ("size=" + std::to_string(bytes)).c_str()) == 0;
  std::string image = folder + ".img";
  if (truncate(image.c_str(), 0) != 0 && errno != ENOENT) return false;
  std::ofstream(image, std::ios::binary).close();
  if (truncate(image.c_str(), static_cast<off_t>(bytes)) != 0) return false;
  std::string mkfs = "PATH=$PATH:/usr/sbin:/sbin mkfs.ext4 -q -F -b 4096 -O ^has_journal " + image +
                     " >/dev/null 2>&1";
  std::string mountLoop = "mount -o loop " + image + " " + folder + " >/dev/null 2>&1";
  return std::system(mkfs.c_str()) == 0 && std::system(mountLoop.c_str()) == 0;
}

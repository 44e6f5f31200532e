/*
 * Lets a test mount disks that the rest of the system never sees. A test first calls
 * EnterPrivateMountNamespace, then MountSmallDisk, whose mounts need the rights gained there.
 * Tmpfs takes its size as a mount option, while ext4 and btrfs are made in an image file by
 * outside tools run through the shell.
 */
#include "support/mount_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

bool WriteProcFile(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A short write counts as failure, because the id maps must arrive whole in a single write.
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
    // Read before unsharing: in a new user namespace the ids show as the overflow id until they
    // are mapped.
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return Failure("unsharing the user and mount namespaces is refused");
    if (throughUserNamespace) *throughUserNamespace = true;
    // Without privilege the kernel refuses a gid_map until setgroups is denied, so this comes
    // first.
    WriteProcFile("/proc/self/setgroups", "deny");
    if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
      return Failure("mapping the ids in a user namespace is refused");
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Failure("making the mounts private is refused");
  return {};
}

namespace {

// Fills the disk mounted on folder until bytes are left free (as the file
// system counts them once its data is on the disk).
bool FillDiskUpTo(const std::string& folder, long long bytes) {
  struct statvfs disk {};
  if (statvfs(folder.c_str(), &disk) != 0) return false;
  // With 100 MiB available and 10 MiB wanted, 90 MiB are written; zero or less skips the loop.
  long long fill = static_cast<long long>(disk.f_bavail) * disk.f_frsize - bytes;
  int fd =
      open((folder + "/" + kDiskFiller).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::vector<char> chunk(1 << 20, 'f');
  while (fill > 0) {
    ssize_t n = write(fd, chunk.data(), static_cast<size_t>(std::min<long long>(fill, 1 << 20)));
    if (n <= 0) break;
    fill -= n;
  }
  // Space may be allocated only when data is flushed, so the free count settles after these calls.
  bool synced = fsync(fd) == 0 && syncfs(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

bool MountSmallDisk(TDisk disk, const std::string& folder, long long bytes) {
  if (disk == TDisk::Tmpfs)
    return mount("tablagen", folder.c_str(), "tmpfs", 0,
                 ("size=" + std::to_string(bytes)).c_str()) == 0;
  std::string image = folder + ".img";
  if (truncate(image.c_str(), 0) != 0 && errno != ENOENT) return false;
  std::ofstream(image, std::ios::binary).close();
  const long long kBtrfsImage = 128ll << 20;
  // Growing the file this way leaves it sparse: it takes up real space only as blocks are written.
  if (truncate(image.c_str(), static_cast<off_t>(disk == TDisk::Btrfs ? kBtrfsImage : bytes)) != 0)
    return false;
  std::string mkfs =
      disk == TDisk::Btrfs ? "mkfs.btrfs -q -f " : "mkfs.ext4 -q -F -b 4096 -O ^has_journal ";
  mkfs = "PATH=$PATH:/usr/sbin:/sbin " + mkfs + image + " >/dev/null 2>&1";
  std::string mountLoop = "mount -o loop " + image + " " + folder + " >/dev/null 2>&1";
  if (std::system(mkfs.c_str()) != 0 || std::system(mountLoop.c_str()) != 0) return false;
  if (disk != TDisk::Btrfs || FillDiskUpTo(folder, bytes)) return true;
  // A disk that could not be filled is taken off again, so false leaves nothing mounted on the
  // folder.
  umount(folder.c_str());
  return false;
}

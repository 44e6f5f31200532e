/*
 * Puts a limit around the process in a constructor and lifts it in the destructor. The TSmallDisk
 * constructor goes step by step and returns at the first failure, leaving the cause in Why_.
 * Mounted_, the two descriptors and MountPoint_ record how far it got, so the destructor undoes
 * just those steps.
 */
#include "e2e/wrapped_run.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/mount_namespace.h"

namespace {

// Call this straight after the failed call, before another one can overwrite errno.
std::string Failure(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

TSmallDisk::TSmallDisk(size_t bytes, const std::string& moreOptions) {
  char point[] = "/tmp/tablagen-disk-XXXXXX";
  if (mkdtemp(point) == nullptr) {
    Why_ = Failure("making a folder for the small disk failed");
    return;
  }
  MountPoint_ = point;
  // Both descriptors are taken before the namespace changes, as the destructor needs them to
  // return to the old mounts and working folder.
  OldNamespace_ = open("/proc/self/ns/mnt", O_RDONLY | O_CLOEXEC);
  OldFolder_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool noWayBack = false;
  Why_ = EnterPrivateMountNamespace(&noWayBack);
  if (noWayBack) {
    close(OldNamespace_);
    OldNamespace_ = -1;
  }
  if (!Why_.empty()) return;
  // For 4096 bytes and "nr_inodes=4" this gives "size=4096,nr_inodes=4"; MakeReadOnly passes the
  // same string again.
  Options_ = "size=" + std::to_string(bytes);
  if (!moreOptions.empty()) Options_ += "," + moreOptions;
  if (mount("tablagen-small", MountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
            Options_.c_str()) != 0) {
    Why_ = Failure("mounting a tmpfs is refused");
    return;
  }
  Mounted_ = true;
  if (const char* old = std::getenv("TMPDIR")) HadTmpDir_ = true, OldTmpDir_ = old;
  setenv("TMPDIR", MountPoint_.c_str(), 1);
}

bool TSmallDisk::MakeReadOnly() {
  return Mounted_ && mount("tablagen-small", MountPoint_.c_str(), "tmpfs",
                           MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, Options_.c_str()) == 0;
}

TSmallDisk::~TSmallDisk() {
  if (Mounted_) {
    if (HadTmpDir_)
      setenv("TMPDIR", OldTmpDir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    umount2(MountPoint_.c_str(), MNT_DETACH);
  }
  if (OldNamespace_ >= 0) {
    setns(OldNamespace_, CLONE_NEWNS);
    close(OldNamespace_);
  }
  if (OldFolder_ >= 0) {
    int back = fchdir(OldFolder_);  // setns moved us to the root
    (void)back;
    close(OldFolder_);
  }
  if (!MountPoint_.empty()) rmdir(MountPoint_.c_str());
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &Old_);
  rlimit limit = Old_;
  // Only the soft limit changes: an unprivileged process could not raise a lowered hard limit
  // again.
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &Old_);
}

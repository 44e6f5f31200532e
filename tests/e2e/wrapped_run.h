// Limits put around a run of the program. The test process takes a limit on
// while a TPtyRun starts the program, which inherits it: a small disk under
// the run's folder, or a file size limit.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <string>

// A tmpfs of the given size on a fresh folder of its own, seen only by this
// process and the processes it starts meanwhile (a private mount namespace),
// and made $TMPDIR, so that the folder of a TPtyRun made while it stands lies
// on it (the program itself may live anywhere, /tmp included). Destroy every
// such TPtyRun first; the destructor takes the tmpfs away and returns to the
// mounts of the machine.
class TSmallDisk {
 public:
  // moreOptions are further tmpfs options, such as "nr_inodes=4".
  explicit TSmallDisk(size_t bytes, const std::string& moreOptions = {});
  ~TSmallDisk();
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Ready() const { return Why_.empty(); }
  // Why there is no small disk (the machine forbids the namespaces or mounts).
  const std::string& Why() const { return Why_; }
  // From now on nothing on the disk can be changed (a read-only remount).
  bool MakeReadOnly();

 private:
  std::string Why_;
  bool Mounted_ = false;
  int OldNamespace_ = -1;  // to return to; -1 when there is no way back
  int OldFolder_ = -1;
  std::string MountPoint_;
  std::string Options_;
  std::string OldTmpDir_;
  bool HadTmpDir_ = false;
};

// The soft file size limit of this process lowered to the given size for as
// long as the object lives; a program started meanwhile keeps it.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit Old_{};
};

#include "platform/files/stop_removal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/files/bound_name.h"
#include "platform/process/io_result.h"

namespace {

// A bound name in UTF-8: at most 3 bytes for each of its code page 852 bytes.
constexpr size_t kHostNameMax = 3 * TBoundName::kMax;

struct TStopFile {
  // Set last when the entry is filled in, cleared first when it is given up,
  // so a signal handler sees whole entries only.
  volatile std::sig_atomic_t InUse = 0;
  dev_t Device = 0;
  ino_t Inode = 0;
  char Host[kHostNameMax + 1] = {};
};

// The scratch file and the data files of one run, with room to spare.
TStopFile gStopFiles[8];

}  // namespace

bool RemoveAtStop(const std::string& hostName, dev_t device, ino_t inode) {
  if (inode == 0 || hostName.size() > kHostNameMax) return false;
  for (TStopFile& entry : gStopFiles) {
    if (entry.InUse) continue;
    entry.Device = device;
    entry.Inode = inode;
    std::memcpy(entry.Host, hostName.c_str(), hostName.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    entry.InUse = 1;
    SetErrorStopCleanup(RemoveFilesAtStop);
    return true;
  }
  return false;
}

void KeepAtStop(dev_t device, ino_t inode) {
  for (TStopFile& entry : gStopFiles)
    if (entry.InUse && entry.Device == device && entry.Inode == inode) entry.InUse = 0;
}

bool RemoveAtStop(const TTextFile& f) {
  struct stat st {};
  return f.Fd >= 0 && fstat(f.Fd, &st) == 0 && RemoveAtStop(HostFileName(f), st.st_dev, st.st_ino);
}

void KeepAtStop(const TTextFile& f) {
  struct stat st {};
  if (f.Fd >= 0 && fstat(f.Fd, &st) == 0) KeepAtStop(st.st_dev, st.st_ino);
}

void RemoveFilesAtStop() {
  int savedErrno = errno;  // a signal handler leaves errno as it found it
  for (TStopFile& entry : gStopFiles) {
    if (!entry.InUse) continue;
    entry.InUse = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    RemoveOwnFile(entry.Host, entry.Device, entry.Inode);
  }
  errno = savedErrno;
}

bool RemoveOwnFile(const char* hostName, dev_t device, ino_t inode) {
  struct stat st {};
  if (lstat(hostName, &st) != 0) return errno == ENOENT;
  if (st.st_dev != device || st.st_ino != inode) return true;
  return unlink(hostName) == 0 || errno == ENOENT;
}

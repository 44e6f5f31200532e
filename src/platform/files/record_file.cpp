#include "platform/files/record_file.h"

#include <algorithm>
#include <cstring>

#include "platform/files/host_file.h"
#include "platform/files/own_file.h"
#include "platform/process/io_result.h"

namespace {

// How often RewriteRecord replaces a file that another run created under
// the name at the moment of its own create, before it gives up.
constexpr int kCreateTries = 100;

bool ReadyForAccess(const TRecordFile& f, TIOOperation operation) {
  if (f.Fd >= 0) return true;
  FailOn(f.Name, kErrFileNotOpen, operation);
  return false;
}

TFileOffset RecordOffset(const TRecordFile& f) {
  return f.Position * f.RecordSize;
}

// Puts the written bytes of the window to the file, call after call until
// all are out or one fails; false after an error.
bool FlushCache(TRecordFile& f) {
  while (f.DirtyFrom < f.DirtyTo) {
    int64_t n =
        WriteHostFileAt(f.Fd, f.Cache.data() + f.DirtyFrom,
                        static_cast<size_t>(f.DirtyTo - f.DirtyFrom), f.CacheStart + f.DirtyFrom);
    if (n <= 0) {
      if (n < 0)
        FailOnHostError(f.Name, TIOOperation::Writing);
      else
        FailOn(f.Name, kErrDiskWrite, TIOOperation::Writing);
      f.DirtyFrom = f.DirtyTo = 0;
      f.CacheLen = 0;  // what the file holds is no longer known
      return false;
    }
    f.DirtyFrom += n;
  }
  f.DirtyFrom = f.DirtyTo = 0;
  return true;
}

// Starts the window at byte offset at, empty.
bool MoveCache(TRecordFile& f, int64_t at) {
  if (!FlushCache(f)) return false;
  f.CacheStart = at;
  f.CacheLen = 0;
  return true;
}

// Fills an empty window from the file; returns the bytes read, -1 on error.
// The reads go on while they return data, so the window is short of its
// size only at the file's end.
int64_t FillCache(TRecordFile& f) {
  int64_t got = 0;
  const int64_t size = static_cast<int64_t>(f.Cache.size());
  while (got < size) {
    int64_t n = ReadHostFileAt(f.Fd, f.Cache.data() + got, static_cast<size_t>(size - got),
                               f.CacheStart + got);
    if (n < 0) {
      FailOnHostError(f.Name, TIOOperation::Reading);
      return -1;
    }
    if (n == 0) break;
    got += n;
  }
  f.CacheLen = got;
  return got;
}

}  // namespace

TRecordFile::~TRecordFile() {
  if (Fd >= 0) CloseHostFile(Fd);
}

void AssignRecord(TRecordFile& f, std::string_view name) {
  BindName(f.Name, name);
}

void RewriteRecord(TRecordFile& f, int recordSize) {
  if (f.Fd >= 0) CloseRecord(f);
  f.Identity = {};
  f.RecordSize = recordSize;
  f.Position = 0;
  f.Cache.assign(static_cast<size_t>(std::max<int64_t>(TRecordFile::kCacheBytes, recordSize)), 0);
  f.CacheStart = f.CacheLen = f.DirtyFrom = f.DirtyTo = 0;
  std::string host = HostName(f.Name);
  if (!HostCanName(host)) {
    FailOn(f.Name, kErrPathNotFound, TIOOperation::Creating);
    return;
  }
  // Removing the name first means a symbolic link is dropped, never followed;
  // the exclusive create then refuses anything that appeared in between.
  // What appears in between is another run's file of that name (created
  // after this run removed the last one): it is replaced in turn, until this
  // run holds a file of its own or the tries run out.
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < kCreateTries; ++tries) {
    if (!RemoveHostFile(host.c_str())) {
      FailOnHostError(f.Name, TIOOperation::Replacing);
      return;
    }
    fd = OpenHostFile(host, THostOpen::CreateRecord);
    if (fd < 0 && !IsExistsError(LastHostError())) break;
  }
  if (fd < 0) {
    int err = LastHostError();
    FailOn(f.Name, OpenFailureCode(host, err, THostOpen::CreateRecord), TIOOperation::Creating,
           err);
    return;
  }
  IdentifyOpenFile(fd, f.Identity);
  f.Fd = fd;
}

void SeekRecord(TRecordFile& f, int64_t n) {
  if (ReadyForAccess(f, TIOOperation::Reading)) f.Position = n;
}

void ReadRecord(TRecordFile& f, void* record) {
  if (!ReadyForAccess(f, TIOOperation::Reading)) return;
  auto* bytes = static_cast<unsigned char*>(record);
  int64_t want = f.RecordSize;
  int64_t at = RecordOffset(f);
  bool inWindow = at >= f.CacheStart && at + want <= f.CacheStart + f.CacheLen;
  if (!inWindow) {
    if (!MoveCache(f, at) || FillCache(f) < 0) return;
  }
  int64_t from = at - f.CacheStart;
  int64_t got = f.CacheLen - from < want ? f.CacheLen - from : want;
  std::memcpy(bytes, f.Cache.data() + from, static_cast<size_t>(got));
  if (got < want) {
    std::memset(bytes + got, 0, static_cast<size_t>(want - got));
    FailOn(f.Name, kErrReadPastEnd, TIOOperation::Reading);
    return;
  }
  ++f.Position;
}

void WriteRecord(TRecordFile& f, const void* record) {
  if (!ReadyForAccess(f, TIOOperation::Writing)) return;
  int64_t want = f.RecordSize;
  int64_t at = RecordOffset(f);
  // The window takes the record when it continues what the window holds.
  bool fits = at >= f.CacheStart && at <= f.CacheStart + f.CacheLen &&
              at + want <= f.CacheStart + static_cast<int64_t>(f.Cache.size());
  if (!fits && !MoveCache(f, at)) return;
  int64_t from = at - f.CacheStart;
  std::memcpy(f.Cache.data() + from, record, static_cast<size_t>(want));
  if (f.DirtyFrom == f.DirtyTo) f.DirtyFrom = from, f.DirtyTo = from;
  if (from < f.DirtyFrom) f.DirtyFrom = from;
  if (from + want > f.DirtyTo) f.DirtyTo = from + want;
  if (from + want > f.CacheLen) f.CacheLen = from + want;
  ++f.Position;
}

int64_t RecordCount(TRecordFile& f) {
  if (!ReadyForAccess(f, TIOOperation::Reading)) return 0;
  if (!FlushCache(f)) return 0;
  f.CacheLen = 0;  // later reads see the file as it is now
  TFileOffset size = HostFileSize(f.Fd);
  if (size < 0) {
    FailOnHostError(f.Name, TIOOperation::Reading);
    return 0;
  }
  if (f.RecordSize <= 0) return 0;
  return size / f.RecordSize;
}

void CloseRecord(TRecordFile& f) {
  if (!ReadyForAccess(f, TIOOperation::Closing)) return;
  FlushCache(f);
  if (!CloseHostFile(f.Fd)) FailOnHostError(f.Name, TIOOperation::Closing);
  f.Fd = -1;
  f.CacheStart = f.CacheLen = f.DirtyFrom = f.DirtyTo = 0;
}

void ResetRecordFile(TRecordFile& f) {
  if (f.Fd >= 0) CloseHostFile(f.Fd);
  f.Fd = -1;
  BindName(f.Name, "");
  f.Identity = {};
  f.RecordSize = 0;
  f.Position = 0;
  f.CacheStart = f.CacheLen = f.DirtyFrom = f.DirtyTo = 0;
}

void EraseRecordFile(TRecordFile& f) {
  std::string host = HostName(f.Name);
  TOwnFile own;
  bool erased =
      NoteOwnFile(own, host, f.Identity) ? RemoveOwnFile(own) : RemoveHostFile(host.c_str());
  if (!erased) FailOnHostError(f.Name, TIOOperation::Removing);
}

// A file of fixed-size records with positioned access. Failures become the
// pending error of io_result.h, with the file and the operation; record
// operations act even while an error is pending.
//
// Records pass through a window of kCacheBytes of the file, so that reading
// or writing records in order costs one system call per window instead of
// one per record. Written records are put to the file when the window moves,
// when the size is asked and at close, call after call until every byte is
// out; a call that fails then is that operation's error (101 at a full
// disk). The reads go on while they return data, so a record read is short
// (error 100) only at the file's end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/bound_name.h"
#include "platform/files/file_identity.h"

struct TRecordFile {
  TBoundName Name;
  int Fd = -1;
  TFileIdentity Identity;  // of the file RewriteRecord created (none yet: unknown)
  int RecordSize = 0;
  int64_t Position = 0;  // record number of the next read or write

  static constexpr int64_t kCacheBytes = 64 * 1024;
  std::vector<unsigned char> Cache;  // file bytes from CacheStart on
  int64_t CacheStart = 0;
  int64_t CacheLen = 0;                // bytes of Cache that hold the file's content
  int64_t DirtyFrom = 0, DirtyTo = 0;  // written bytes not yet put to the file

  TRecordFile() = default;
  TRecordFile(const TRecordFile&) = delete;
  TRecordFile& operator=(const TRecordFile&) = delete;
  ~TRecordFile();  // releases the descriptor
};

void AssignRecord(TRecordFile& f, std::string_view name);
// Creates the file empty, open for reading and writing. A file of that name
// is removed first and the new one is created exclusively, so a symbolic link
// of that name is replaced, never written through. A file that another
// process creates under the name between the two is replaced the same way,
// again and again up to a bound (runs in one folder that start their key
// checks together); past it, the create's failure is the pending error.
void RewriteRecord(TRecordFile& f, int recordSize);
// Positions at record n (no check against the size).
void SeekRecord(TRecordFile& f, int64_t n);
// Reads one record at the position; a short read is error 100.
void ReadRecord(TRecordFile& f, void* record);
// Writes one record at the position; a short write is error 101.
void WriteRecord(TRecordFile& f, const void* record);
// The file's size in bytes div the record size.
int64_t RecordCount(TRecordFile& f);
void CloseRecord(TRecordFile& f);
// Back to a fresh object, for a new run: released without putting what is
// written to the file, unbound, nothing known of the file.
void ResetRecordFile(TRecordFile& f);
// Deletes the (closed) file by name, but only while the name still names
// the file RewriteRecord created (the same identity): another run in the
// same folder may have put its own file under that name meanwhile, and that
// file stays. A name already gone is no error; a delete that fails leaves the
// operating system's code.
void EraseRecordFile(TRecordFile& f);

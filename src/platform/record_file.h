// A file of fixed-size records with positioned access. Failures become the
// pending error of io_result.h; record operations act even while an error is
// pending.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TRecordFile {
  char Name[80] = {};  // code page 852 bytes, NUL-terminated
  int NameLen = 0;
  int Fd = -1;
  int RecordSize = 0;
  int64_t Position = 0;  // record number of the next read or write

  TRecordFile() = default;
  TRecordFile(const TRecordFile&) = delete;
  TRecordFile& operator=(const TRecordFile&) = delete;
  ~TRecordFile();  // releases the descriptor
};

void AssignRecord(TRecordFile& f, std::string_view name);
// Creates the file empty, open for reading and writing. A file of that name
// is removed first and the new one is created exclusively, so a symbolic link
// of that name is replaced, never written through.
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
// Deletes the (closed) file by name.
void EraseRecordFile(TRecordFile& f);

// The pending input/output error shared by every file and the console: what
// failed, where and why. The run-time error stop that a tested statement
// triggers is the run's (platform/run/stop.h).
#pragma once

#include <cstdint>
#include <string_view>

// Codes of the pending error (0 = none).
inline constexpr int kErrFileNotFound = 2;
inline constexpr int kErrPathNotFound = 3;
inline constexpr int kErrTooManyOpenFiles = 4;
inline constexpr int kErrAccessDenied = 5;
inline constexpr int kErrOutOfMemory = 8;
inline constexpr int kErrReadPastEnd = 100;  // a record read came short
inline constexpr int kErrDiskWrite = 101;    // a write came short (disk full)
inline constexpr int kErrFileNotOpen = 103;
inline constexpr int kErrNotOpenForInput = 104;
inline constexpr int kErrNotOpenForOutput = 105;
inline constexpr int kErrNumberSyntax = 106;
// A file the program did not write holds a NUL byte: it is not a text file.
// Only the commands that read such files meet it, and they tell it as a file
// that cannot be read, with their own exit code.
inline constexpr int kErrNotText = 107;

// The pending error; reads and writes of text do nothing while it is not 0.
extern int InOutRes;

// What a failing operation was doing.
enum class TIOOperation : uint8_t {
  None,
  Opening,   // for reading
  Creating,  // a new file, or the scratch file anew
  Reading,
  Writing,
  Closing,
  Removing,
  Replacing,  // the scratch file, where replacing it would lose another file
  Allocating,
};
// "opening", "creating", ...; "" for None.
const char* IOOperationName(TIOOperation operation);

// Where the failure that set the pending error happened: the file's bound
// name (code page 852; empty when no file is concerned), the operation, and
// the host's error (0 where the host gave none, as for a short write). Kept
// in fixed storage, so it is set and read when no memory is left; it stays
// after IOResult until the next failure.
struct TIOFailure {
  static constexpr int kNameMax = 79;  // a bound name's length
  char Name[kNameMax + 1] = {};
  int NameLen = 0;
  TIOOperation Operation = TIOOperation::None;
  int HostError = 0;  // errno; on Windows the system error code
};
extern TIOFailure IOFailure;

// Makes code the pending error and keeps where it happened (name is cut to
// kNameMax bytes). 0 leaves both as they are.
void SetIOFailure(int code, std::string_view name, TIOOperation operation, int hostError = 0);
// Returns the pending error and clears it.
int IOResult();
// The error code for an error of the host (errno; on Windows the system
// error code); 0 for 0.
int IOErrorFromHostError(int err);
// The host's own text for one of its errors ("No such file or directory"), in
// UTF-8; allocates nothing (the text may be overwritten by the next call).
const char* HostErrorText(int err);

// A statement's place in the source; made with no arguments, the place
// where it is made. A helper that holds tested statements and serves several
// statements takes `TSite caller = {}` (so: the calling statement) and tests
// with CheckIO(caller): every use of each of its tests then reports a
// location of its own.
struct TSite {
  const char* File;
  unsigned Line;
  TSite(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
      : File(file), Line(line) {}
};

// The pending input/output error shared by every file and the console, and
// the run-time error stop that a tested statement triggers.
#pragma once

#include <cstdint>
#include <string>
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
// the host's errno (0 where the host gave none, as for a short write). Kept
// in fixed storage, so it is set and read when no memory is left; it stays
// after IOResult until the next failure.
struct TIOFailure {
  static constexpr int kNameMax = 79;  // a bound name's length
  char Name[kNameMax + 1] = {};
  int NameLen = 0;
  TIOOperation Operation = TIOOperation::None;
  int Errno = 0;
};
extern TIOFailure IOFailure;

// Makes code the pending error (0 leaves it as it is), with no file or
// operation to name.
void SetIOError(int code);
// Makes code the pending error and keeps where it happened (name is cut to
// kNameMax bytes). 0 leaves both as they are.
void SetIOFailure(int code, std::string_view name, TIOOperation operation, int err = 0);
// Returns the pending error and clears it.
int IOResult();
// The error code for an errno value of the host.
int IOErrorFromErrno(int err);
// A file that grows past the size limit must give a short write (EFBIG),
// not end the process: SIGXFSZ is ignored unless someone installed a
// handler. Every open for writing calls it.
void IgnoreFileSizeSignal();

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

// "Runtime error NNN at XXXX:YYYY." plus CR LF. The location is derived from
// the source file's base name and the line of the test site, so it stays the
// same from build to build of the same source.
// A test inside a helper is located by the helper's statement and its
// caller's together.
std::string RunErrorReport(int code, const char* file, unsigned line);
std::string RunErrorReport(int code, const TSite& caller, const char* file, unsigned line);
// The report without its CR LF, for a message that goes on after it.
inline std::string_view WithoutLineEnd(std::string_view report) {
  while (!report.empty() && (report.back() == '\n' || report.back() == '\r'))
    report.remove_suffix(1);
  return report;
}
// The run-time error stop: the cleanup, if one is set, then the report and
// the end of the run with the code as exit code. Allocates nothing, so it
// also serves when memory has run out.
[[noreturn]] void RunError(int code, const char* file, unsigned line);
[[noreturn]] void RunError(int code, const TSite& caller, const char* file, unsigned line);
// Work the run-time error stop does before the run ends (the key check
// removes its scratch file so); nullptr for none.
void SetErrorStopCleanup(void (*cleanup)());

// The tested statement: stops the run when an error is pending. The default
// arguments name the call site. Inline, as it follows every input/output
// statement: the test is one load and a branch, the stop out of line.
inline void CheckIO(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
  if (InOutRes != 0) [[unlikely]]
    RunError(InOutRes, file, line);
}
inline void CheckIO(const TSite& caller, const char* file = __builtin_FILE(),
                    unsigned line = __builtin_LINE()) {
  if (InOutRes != 0) [[unlikely]]
    RunError(InOutRes, caller, file, line);
}

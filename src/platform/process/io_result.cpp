/*
 * Keeps the one pending error with a record of where it happened, and turns it into a run-time
 * error stop when a test finds it. Failures enter through SetIOFailure, and IOResult takes the
 * code out but leaves the record. The stop runs the cleanup once, formats the report in a stack
 * buffer and hands it to ExitProgram; RunErrorReport builds the same text without stopping.
 */
#include "platform/process/io_result.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/process/program_exit.h"

int InOutRes = 0;
TIOFailure IOFailure;

const char* IOOperationName(TIOOperation operation) {
  // In the order of TIOOperation.
  static constexpr const char* kNames[] = {
      "",        "opening",  "creating",  "reading",           "writing",
      "closing", "removing", "replacing", "allocating memory",
  };
  // A new operation without a name here fails to compile instead of reading past the table.
  static_assert(std::size(kNames) == static_cast<size_t>(TIOOperation::Allocating) + 1);
  return kNames[static_cast<size_t>(operation)];
}

void SetIOError(int code) {
  SetIOFailure(code, {}, TIOOperation::None);
}

void SetIOFailure(int code, std::string_view name, TIOOperation operation, int err) {
  // Success passes through without clearing an earlier error; only IOResult resets the code here.
  if (code == 0) return;
  InOutRes = code;
  size_t n =
      name.size() < static_cast<size_t>(TIOFailure::kNameMax) ? name.size() : TIOFailure::kNameMax;
  // An empty view may hold a null pointer, which memcpy must not get even for 0 bytes.
  if (n > 0) std::memcpy(IOFailure.Name, name.data(), n);
  IOFailure.Name[n] = '\0';
  IOFailure.NameLen = static_cast<int>(n);
  IOFailure.Operation = operation;
  IOFailure.Errno = err;
}

int IOResult() {
  int code = InOutRes;
  InOutRes = 0;
  return code;
}

int IOErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kErrDiskWrite;
    default:  // EACCES, EPERM, EROFS, EEXIST, EISDIR, EBUSY, EIO ...
      return kErrAccessDenied;
  }
}

void IgnoreFileSizeSignal() {
  struct sigaction old {};
  // The first call only queries, so a handler already installed stays in place.
  if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

namespace {

void (*gErrorStopCleanup)() = nullptr;

constexpr size_t kReportMax = 64;

// The running hash is passed in, so several pieces can be chained into one value.
uint32_t Fnv1a(uint32_t h, std::string_view bytes) {
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

std::string_view BaseName(const char* file) {
  std::string_view path = file;
  size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return path;
}

// Writes the report into buf; returns its length. The first half of the
// location is a hash of the file's base name, the second the line. Inside a
// helper (caller given), the hash also takes the helper's line and the
// caller's file, and the line is the caller's.
size_t FormatRunErrorReport(char (&buf)[kReportMax], int code, const TSite* caller,
                            const char* file, unsigned line) {
  uint32_t h = Fnv1a(2166136261u, BaseName(file));
  if (caller != nullptr) {
    char lineText[16];
    // A 32-bit line number makes at most 12 characters, so the text is never cut and n stays
    // within lineText.
    int n = std::snprintf(lineText, sizeof lineText, ":%u>", line);
    h = Fnv1a(Fnv1a(h, std::string_view(lineText, static_cast<size_t>(n))), BaseName(caller->File));
    line = caller->Line;
  }
  // Folds the high half into the low one: 0x12345678 gives 0x5678 ^ 0x1234 = 0x444C.
  unsigned segment = (h ^ (h >> 16)) & 0xFFFF;
  int n = std::snprintf(buf, sizeof buf, "Runtime error %03d at %04X:%04X.\r\n", code % 1000,
                        segment, line & 0xFFFF);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

[[noreturn]] void StopRun(int code, const TSite* caller, const char* file, unsigned line) {
  if (void (*cleanup)() = gErrorStopCleanup) {
    // Cleared before the call: if the cleanup itself meets a run-time error and comes back here,
    // it is not run again.
    gErrorStopCleanup = nullptr;
    cleanup();
  }
  char buf[kReportMax];
  ExitProgram(code, std::string_view(buf, FormatRunErrorReport(buf, code, caller, file, line)));
}

}  // namespace

std::string RunErrorReport(int code, const char* file, unsigned line) {
  char buf[kReportMax];
  return std::string(buf, FormatRunErrorReport(buf, code, nullptr, file, line));
}

std::string RunErrorReport(int code, const TSite& caller, const char* file, unsigned line) {
  char buf[kReportMax];
  return std::string(buf, FormatRunErrorReport(buf, code, &caller, file, line));
}

void RunError(int code, const char* file, unsigned line) {
  StopRun(code, nullptr, file, line);
}

void RunError(int code, const TSite& caller, const char* file, unsigned line) {
  StopRun(code, &caller, file, line);
}

void SetErrorStopCleanup(void (*cleanup)()) {
  gErrorStopCleanup = cleanup;
}

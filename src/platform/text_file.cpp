#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/io_result.h"
#include "platform/number_syntax.h"

namespace {

constexpr unsigned char kCR = 13;
constexpr unsigned char kLF = 10;
constexpr unsigned char kCtrlZ = 26;
constexpr size_t kTokenMax = 32;

// The error code of a failed open. ENOENT means a missing file only when the
// folder part of the name exists; otherwise the path is not found.
int OpenErrorCode(const std::string& hostName, int err, bool creating) {
  if (err != ENOENT) return IOErrorFromErrno(err);
  if (creating) return kErrPathNotFound;
  size_t slash = hostName.find_last_of('/');
  if (slash == std::string::npos) return kErrFileNotFound;
  std::string folder = slash == 0 ? "/" : hostName.substr(0, slash);
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kErrFileNotFound;
  return kErrPathNotFound;
}

void ResetBuffer(TTextFile& f) {
  f.BufPos = 0;
  f.BufEnd = 0;
}

bool IsOpen(const TTextFile& f) {
  return f.Mode != TFileMode::Closed;
}

// Opens the bound name with the given flags; on failure the code becomes
// pending and the object stays closed.
void OpenFile(TTextFile& f, int flags, TFileMode mode) {
  if (IsOpen(f)) Close(f);
  ResetBuffer(f);
  if (mode == TFileMode::Input && f.Refill != nullptr) {  // a device has no name to open
    f.Mode = mode;
    return;
  }
  std::string host = HostFileName(f);
  if (!HostCanName(host)) {
    SetIOError(kErrPathNotFound);
    return;
  }
  bool creating = (flags & O_CREAT) != 0;
  if (creating) IgnoreFileSizeSignal();
  int fd = OpenHostFile(host, flags);
  if (fd < 0) {
    SetIOError(OpenErrorCode(host, errno, creating));
    return;
  }
  if (mode == TFileMode::Input) {
    // A folder opens for reading on the host, but it is not a file.
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      close(fd);
      SetIOError(kErrAccessDenied);
      return;
    }
    // Opened without waiting (a named pipe would wait for a writer); reads
    // then block as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  f.Fd = fd;
  f.Mode = mode;
}

// Writes the buffered bytes in one write(); fewer bytes written is a full disk.
void WriteBuffer(TTextFile& f) {
  if (f.BufPos == 0) return;
  size_t want = static_cast<size_t>(f.BufPos);
  f.BufPos = 0;
  if (f.Fd < 0) return;
  ssize_t n;
  do {
    n = write(f.Fd, f.Buf, want);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    SetIOError(IOErrorFromErrno(errno));
  } else if (static_cast<size_t>(n) < want) {
    SetIOError(kErrDiskWrite);
  }
}

// Makes at least one unread byte available; false at the end of the input.
bool FillBuffer(TTextFile& f) {
  if (f.BufPos < f.BufEnd) return true;
  ResetBuffer(f);
  if (f.Refill != nullptr) {
    while (f.BufPos >= f.BufEnd) {
      if (!f.Refill(f)) {
        ResetBuffer(f);
        return false;
      }
    }
    return true;
  }
  if (f.Fd < 0) return false;
  ssize_t n;
  do {
    n = read(f.Fd, f.Buf, TTextFile::kBufSize);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    SetIOError(IOErrorFromErrno(errno));
    return false;
  }
  f.BufEnd = static_cast<int>(n);
  return n > 0;
}

// The byte at the read position, or -1 at the end of the input.
int PeekByte(TTextFile& f) {
  return FillBuffer(f) ? f.Buf[f.BufPos] : -1;
}

// True when a read may go on; sets 103 or 104 otherwise.
bool ReadyForInput(TTextFile& f) {
  if (InOutRes != 0) return false;
  if (f.Mode == TFileMode::Input) return true;
  SetIOError(f.Mode == TFileMode::Closed ? kErrFileNotOpen : kErrNotOpenForInput);
  return false;
}

bool ReadyForOutput(TTextFile& f) {
  if (InOutRes != 0) return false;
  if (f.Mode == TFileMode::Output) return true;
  SetIOError(f.Mode == TFileMode::Closed ? kErrFileNotOpen : kErrNotOpenForOutput);
  return false;
}

void PutBytes(TTextFile& f, const char* bytes, size_t n) {
  while (n > 0 && InOutRes == 0) {
    size_t room = static_cast<size_t>(TTextFile::kBufSize - f.BufPos);
    size_t take = n < room ? n : room;
    std::memcpy(f.Buf + f.BufPos, bytes, take);
    f.BufPos += static_cast<int>(take);
    bytes += take;
    n -= take;
    if (f.BufPos == TTextFile::kBufSize) WriteBuffer(f);
  }
}

void PutInt(TTextFile& f, long long n) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  (void)ec;
  PutBytes(f, digits, static_cast<size_t>(end - digits));
}

}  // namespace

TTextFile::~TTextFile() {
  if (Fd >= 0) close(Fd);
}

void Assign(TTextFile& f, std::string_view name) {
  BindName(f.Name, name);
}

std::string HostFileName(const TTextFile& f) {
  return HostName(f.Name);
}

void Reset(TTextFile& f) {
  OpenFile(f, O_RDONLY | O_NONBLOCK, TFileMode::Input);
}

void Rewrite(TTextFile& f) {
  OpenFile(f, O_WRONLY | O_CREAT | O_TRUNC, TFileMode::Output);
}

void CreateNew(TTextFile& f) {
  OpenFile(f, O_WRONLY | O_CREAT | O_EXCL, TFileMode::Output);
}

void Close(TTextFile& f) {
  if (!IsOpen(f)) {
    SetIOError(kErrFileNotOpen);
    return;
  }
  if (f.Mode == TFileMode::Output) WriteBuffer(f);
  if (f.Fd >= 0 && close(f.Fd) != 0 && errno != EINTR) SetIOError(IOErrorFromErrno(errno));
  f.Fd = -1;
  f.Mode = TFileMode::Closed;
  ResetBuffer(f);
}

// ---- Writing ----

void WriteText(TTextFile& f, std::string_view text) {
  if (ReadyForOutput(f)) PutBytes(f, text.data(), text.size());
}

void WriteInt(TTextFile& f, long long n) {
  if (ReadyForOutput(f)) PutInt(f, n);
}

void WriteLn(TTextFile& f) {
  if (ReadyForOutput(f)) PutBytes(f, "\r\n", 2);
}

void WriteLine(TTextFile& f, std::string_view text) {
  if (!ReadyForOutput(f)) return;
  PutBytes(f, text.data(), text.size());
  PutBytes(f, "\r\n", 2);
}

void WriteLine(TTextFile& f, long long n) {
  if (!ReadyForOutput(f)) return;
  PutInt(f, n);
  PutBytes(f, "\r\n", 2);
}

// ---- Reading ----

size_t ReadText(TTextFile& f, char* out, size_t maxLen) {
  if (!ReadyForInput(f)) return 0;
  size_t taken = 0;
  while (taken < maxLen && FillBuffer(f)) {
    unsigned char c = f.Buf[f.BufPos];
    if (c == kCR || c == kCtrlZ) break;
    out[taken++] = static_cast<char>(c);
    ++f.BufPos;
  }
  return taken;
}

String40 ReadString40(TTextFile& f) {
  char text[String40::kMax];
  size_t n = ReadText(f, text, sizeof text);
  return String40(std::string_view(text, n));
}

std::string ReadText255(TTextFile& f) {
  char text[255];
  size_t n = ReadText(f, text, sizeof text);
  return std::string(text, n);
}

void ReadLn(TTextFile& f) {
  if (!ReadyForInput(f)) return;
  for (;;) {
    int c = PeekByte(f);
    if (c < 0 || c == kCtrlZ) return;
    ++f.BufPos;
    if (c == kCR) break;
  }
  if (PeekByte(f) == kLF) ++f.BufPos;
}

bool Eof(TTextFile& f) {
  if (!ReadyForInput(f)) return true;
  int c = PeekByte(f);
  return c < 0 || c == kCtrlZ;
}

int32_t ReadInteger(TTextFile& f) {
  if (!ReadyForInput(f)) return 0;
  int c;
  while ((c = PeekByte(f)) >= 0 && c <= 32 && c != kCtrlZ) ++f.BufPos;
  // A token longer than 32 bytes is cut there; the rest stays in the input.
  char token[kTokenMax];
  size_t n = 0;
  while (n < kTokenMax && (c = PeekByte(f)) > 32) {
    token[n++] = static_cast<char>(c);
    ++f.BufPos;
  }
  if (n == 0) return 0;  // the end of the input: no number, no error
  std::optional<int32_t> value = ParseIntegerToken(std::string_view(token, n));
  if (!value) {
    SetIOError(kErrNumberSyntax);
    return 0;
  }
  return *value;
}

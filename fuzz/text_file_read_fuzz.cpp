// Reads arbitrary bytes as a text file, once from disk and once as device
// input handed over in pieces of varying size, with a sequence of reads
// chosen by the input. Every result is checked against the read rules on a
// plain string and against the properties that must always hold.
//
// Disk files are read in large blocks; when bit 7 of byte 1 is set, the
// disk file starts with a filler line that puts the bytes under test
// (byte 1 & 127) bytes before the end of the first block, so that the reads
// cross a block boundary there.
//
// Input: byte 0 = number of operations k, byte 1 = seed of the device piece
// sizes (and the filler choice), then k operation bytes, then the file's
// bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/text/number_syntax.h"

namespace {

constexpr unsigned char kCR = 13, kLF = 10, kCtrlZ = 26;

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// The read rules on a string and a position.
struct TModel {
  std::string_view Bytes;
  size_t Pos = 0;

  bool AtEnd() const { return Pos >= Bytes.size() || Byte() == kCtrlZ; }
  unsigned char Byte() const { return static_cast<unsigned char>(Bytes[Pos]); }

  std::string ReadText(size_t maxLen) {
    std::string out;
    while (out.size() < maxLen && Pos < Bytes.size() && Byte() != kCR && Byte() != kCtrlZ)
      out += Bytes[Pos++];
    return out;
  }
  void ReadLn() {
    while (Pos < Bytes.size() && Byte() != kCtrlZ) {
      if (Bytes[Pos++] == static_cast<char>(kCR)) {
        if (Pos < Bytes.size() && Byte() == kLF) ++Pos;
        return;
      }
    }
  }
  // The value and the error code of a number read.
  std::pair<int32_t, int> ReadInteger() {
    while (Pos < Bytes.size() && Byte() <= 32 && Byte() != kCtrlZ) ++Pos;
    size_t start = Pos;
    while (Pos < Bytes.size() && Pos - start < 32 && Byte() > 32) ++Pos;
    if (Pos == start) return {0, 0};
    std::optional<int32_t> v = ParseIntegerToken(Bytes.substr(start, Pos - start));
    return v ? std::pair<int32_t, int>{*v, 0} : std::pair<int32_t, int>{0, kErrNumberSyntax};
  }
};

// Device input: the bytes in pieces whose sizes come from a small generator.
std::string_view gDeviceBytes;
size_t gDevicePos = 0;
uint32_t gPieceState = 0;

bool RefillPiece(TTextFile& f) {
  if (gDevicePos >= gDeviceBytes.size()) return false;
  gPieceState = gPieceState * 1103515245u + 12345u;
  size_t piece = 1 + (gPieceState >> 16) % TTextFile::kBufSize;
  if (piece > gDeviceBytes.size() - gDevicePos) piece = gDeviceBytes.size() - gDevicePos;
  std::memcpy(f.Buf, gDeviceBytes.data() + gDevicePos, piece);
  gDevicePos += piece;
  f.BufPos = 0;
  f.BufEnd = static_cast<int>(piece);
  return true;
}

std::string gDiskName;

void RemoveDiskFile() {
  unlink(gDiskName.c_str());
}

void WriteDiskFile(std::string_view bytes) {
  if (gDiskName.empty()) {
    char name[] = "/tmp/tablagen-fuzz-XXXXXX";
    int fd = mkstemp(name);
    Require(fd >= 0, "temporary file");
    close(fd);
    gDiskName = name;
    std::atexit(RemoveDiskFile);
  }
  int fd = open(gDiskName.c_str(), O_WRONLY | O_TRUNC);
  Require(fd >= 0, "temporary file opens");
  Require(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "temporary file written");
  close(fd);
}

void CheckText(const std::string& got, const std::string& expected, size_t maxLen) {
  Require(got.size() <= maxLen, "text within its limit");
  Require(got.find(static_cast<char>(kCR)) == std::string::npos, "no CR in a text");
  Require(got.find(static_cast<char>(kCtrlZ)) == std::string::npos, "no Ctrl-Z in a text");
  Require(got == expected, "text as the rules give");
}

void RunOperations(TTextFile& f, std::string_view ops, std::string_view bytes) {
  TModel model{bytes};
  for (unsigned char op : ops) {
    switch (op % 6) {
      case 0: {
        char text[40];
        size_t n = ReadText(f, text, sizeof text);
        CheckText(std::string(text, n), model.ReadText(40), 40);
        break;
      }
      case 1:
        CheckText(ReadLongText(f), model.ReadText(255), 255);
        break;
      case 2: {
        bool endBefore = model.AtEnd();
        size_t before = model.Pos;
        ReadLn(f);
        model.ReadLn();
        Require(model.Pos > before || endBefore, "a skip consumes or stops at the end");
        break;
      }
      case 3:
        Require(Eof(f) == model.AtEnd(), "end test true exactly at the end or before Ctrl-Z");
        break;
      case 4: {
        int32_t value = ReadInteger(f);
        std::pair<int32_t, int> expected = model.ReadInteger();
        Require(value == expected.first, "number as the rules give");
        Require(IOResult() == expected.second, "number error as the rules give");
        break;
      }
      case 5: {
        // The read and the skip in one call.
        size_t maxLen = (op / 6) % 2 ? 40 : 255;
        char text[255];
        size_t n = ReadLine(f, text, maxLen);
        CheckText(std::string(text, n), model.ReadText(maxLen), maxLen);
        model.ReadLn();
        break;
      }
    }
    Require(InOutRes == 0, "no error from reading");
  }
  // What is left is the same for both.
  std::string rest;
  while (!Eof(f)) {
    rest += ReadLongText(f);
    ReadLn(f);
  }
  std::string expectedRest;
  while (!model.AtEnd()) {
    expectedRest += model.ReadText(255);
    model.ReadLn();
  }
  Require(rest == expectedRest, "the rest of the input as the rules give");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t opCount = static_cast<unsigned char>(input[0]);
  uint32_t pieceSeed = static_cast<unsigned char>(input[1]);
  input.remove_prefix(2);
  if (opCount > input.size()) opCount = input.size();
  std::string_view ops = input.substr(0, opCount);
  std::string_view bytes = input.substr(opCount);
  InOutRes = 0;

  bool filler = (pieceSeed & 0x80) != 0;
  if (filler) {
    size_t before = pieceSeed & 0x7F;
    std::string padded(TTextFile::kReadBlockSize - before - 2, 'x');
    padded += "\r\n";
    padded.append(bytes);
    WriteDiskFile(padded);
  } else {
    WriteDiskFile(bytes);
  }
  TTextFile disk;
  Assign(disk, gDiskName);
  Reset(disk);
  Require(IOResult() == 0, "the temporary file opens for reading");
  if (filler) ReadLn(disk);
  RunOperations(disk, ops, bytes);
  Close(disk);

  gDeviceBytes = bytes;
  gDevicePos = 0;
  gPieceState = pieceSeed;
  TTextFile device;
  device.Refill = RefillPiece;
  Reset(device);
  RunOperations(device, ops, bytes);
  Close(device);
  Require(IOResult() == 0, "closing gives no error");
  return 0;
}

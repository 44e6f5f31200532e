// Copies arbitrary bytes as a text file, line by line as the merge does,
// once a line at a time and once with the lines the read block holds whole
// copied in one call after each line: the two copies must be the same bytes.
//
// Input: byte 0 = the read limit (bit 6: 40 bytes, else 255) and, when bit
// 7 is set, a filler line that puts the bytes under test (byte 0 & 63)
// bytes before the end of the first read block; then the file's bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "support/merge_copy.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

std::string gFolder;

void RemoveFolder() {
  for (const char* name : {"/in.dat", "/copy.dat"}) unlink((gFolder + name).c_str());
  rmdir(gFolder.c_str());
}

std::string Path(const char* name) {
  if (gFolder.empty()) {
    char folder[] = "/tmp/tablagen-fuzz-XXXXXX";
    Require(mkdtemp(folder) != nullptr, "temporary folder");
    gFolder = folder;
    std::atexit(RemoveFolder);
  }
  return gFolder + "/" + name;
}

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY);
  Require(fd >= 0, "the copy opens");
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

std::string Copy(size_t maxLen, bool wholeLines, bool filler) {
  const std::string out = Path("copy.dat");
  unlink(out.c_str());
  TTextFile from, to;
  Assign(from, Path("in.dat"));
  Reset(from);
  Assign(to, out);
  CreateNew(to);
  Require(IOResult() == 0, "the files open");
  if (filler) ReadLn(from);
  CopyAsTheMergeDoes(from, to, maxLen, wholeLines);
  Close(from);
  Close(to);
  Require(IOResult() == 0, "the copy gives no error");
  return ReadWhole(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t maxLen = (data[0] & 0x40) ? 40 : 255;
  bool filler = (data[0] & 0x80) != 0;
  std::string file;
  if (filler) file.assign(TTextFile::kReadBlockSize - (data[0] & 0x3F) - 2, 'x').append("\r\n");
  file.append(bytes);
  InOutRes = 0;
  int fd = open(Path("in.dat").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Require(fd >= 0 && write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()),
          "the input file is written");
  close(fd);
  Require(Copy(maxLen, true, filler) == Copy(maxLen, false, filler),
          "whole lines copied as a line at a time copies them");
  return 0;
}

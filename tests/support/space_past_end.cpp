#include "support/space_past_end.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "support/descriptors.h"

namespace {

constexpr unsigned kExtentsAtATime = 256;

// The bytes of extents past the end, or -1 when the extents cannot be listed.
long long ExtentBytesPastEnd(int fd, long long size, long long block) {
  long long dataEnd = (size + block - 1) / block * block;
  size_t bytes = sizeof(fiemap) + kExtentsAtATime * sizeof(fiemap_extent);
  std::unique_ptr<unsigned char[]> buf(new unsigned char[bytes]);
  long long past = 0;
  unsigned long long from = 0;
  for (;;) {
    auto* map = new (buf.get()) fiemap{};
    map->fm_start = from;
    map->fm_length = ~0ull - from;
    map->fm_extent_count = kExtentsAtATime;
    if (ioctl(fd, FS_IOC_FIEMAP, map) != 0) return -1;
    if (map->fm_mapped_extents == 0) return past;
    bool last = false;
    for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
      const fiemap_extent& e = map->fm_extents[i];
      long long start = static_cast<long long>(e.fe_logical);
      long long end = start + static_cast<long long>(e.fe_length);
      if (end > dataEnd) past += end - (start > dataEnd ? start : dataEnd);
      from = e.fe_logical + e.fe_length;
      last = last || (e.fe_flags & FIEMAP_EXTENT_LAST) != 0;
    }
    if (last) return past;
  }
}

long long BlocksOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_blocks) : -1;
}

}  // namespace

long long SpacePastEnd(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  long long past = ExtentBytesPastEnd(fd, st.st_size, st.st_blksize);
  std::string bytes = past < 0 ? ReadAll(fd) : std::string();
  close(fd);
  if (past >= 0) return past;

  std::string copy = path + ".copy";
  int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return -1;
  bool written = write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  close(out);
  long long copyBlocks = BlocksOf(copy);
  unlink(copy.c_str());
  if (!written || copyBlocks < 0) return -1;
  return (BlocksOf(path) - copyBlocks) * 512;
}

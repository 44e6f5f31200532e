/*
 * Measures the space by two routes: the extent list asked of the file system through
 * FS_IOC_FIEMAP, and st_blocks from fstat when that request fails. Extents arrive in batches, each
 * request starting where the previous batch's final extent ended. Both routes count from the size
 * rounded up to whole st_blksize blocks.
 */
#include "support/space_past_end.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

constexpr unsigned kExtentsAtATime = 256;

// The bytes of extents past the end, or -1 when the extents cannot be listed.
long long ExtentBytesPastEnd(int fd, long long size, long long block) {
  // Size 5000 with 4096-byte blocks gives 8192; size 0 gives 0, so every extent counts.
  long long dataEnd = (size + block - 1) / block * block;
  size_t bytes = sizeof(fiemap) + kExtentsAtATime * sizeof(fiemap_extent);
  std::unique_ptr<unsigned char[]> buf(new unsigned char[bytes]);
  long long past = 0;
  unsigned long long from = 0;
  for (;;) {
    std::memset(buf.get(), 0, bytes);
    auto* map = reinterpret_cast<fiemap*>(buf.get());  // an implicit-lifetime C struct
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
      // An extent straddling dataEnd counts only from there: 4096 to 16384 against 8192 adds 8192.
      if (end > dataEnd) past += end - (start > dataEnd ? start : dataEnd);
      from = e.fe_logical + e.fe_length;
      last = last || (e.fe_flags & FIEMAP_EXTENT_LAST) != 0;
    }
    if (last) return past;
  }
}

}  // namespace

long long SpacePastEnd(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  long long past = -1;
  if (fstat(fd, &st) == 0) {
    past = ExtentBytesPastEnd(fd, st.st_size, st.st_blksize);
    if (past < 0) {
      long long block = st.st_blksize;
      // st_blocks is in 512-byte units whatever st_blksize says: 24 of them at size 5000 give
      // 12288 - 8192 = 4096.
      past = static_cast<long long>(st.st_blocks) * 512 - (st.st_size + block - 1) / block * block;
    }
  }
  close(fd);
  return past;
}

// Disk space a file takes past its end: what a reservation kept past the
// file's size (fallocate with FALLOC_FL_KEEP_SIZE) leaves if never given back.
#pragma once

#include <string>

// Bytes of the file's blocks that lie past its last block of data. Where the
// file system lists a file's extents (ext4, xfs, btrfs) they are counted;
// elsewhere (tmpfs) the space the file takes is set against its size rounded
// up to whole blocks (a file without holes). -1 when the file cannot be
// looked at.
long long SpacePastEnd(const std::string& path);

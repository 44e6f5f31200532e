// When the Windows edition writes large blocks: Windows has no reservation
// that keeps a file's size (and Wine none at all), so a large block is
// written only while the disk shows room for it with a margin to spare, and
// otherwise the file goes over to one write a block. The limit of the rule:
// another process, or a quota, may take the room between the look and the
// write; that write then comes short, as a large write does in a scripted run.
// Plain code, so it is tested on every system.
#pragma once

#include <cstdint>

// Room the disk keeps beside a large block: the file system's own growth (a
// cluster of up to 2 MiB, the file's records) with room to spare.
inline constexpr uint64_t kDiskSpaceMargin = 4u << 20;

// True when freeBytes (what the disk has for this user) takes length more
// bytes with the margin to spare.
bool DiskTakesBlock(uint64_t freeBytes, uint64_t length);

/*
 * Tests for room by subtracting, so that huge lengths cannot wrap.
 */
#include "platform/files/windows_disk_space.h"

bool DiskTakesBlock(uint64_t freeBytes, uint64_t length) {
  return freeBytes >= kDiskSpaceMargin && freeBytes - kDiskSpaceMargin >= length;
}

// The names the Windows edition refuses before it asks the system.
#include "platform/files/windows_names.h"

#include <gtest/gtest.h>

#include "platform/files/windows_disk_space.h"

namespace {

// Case, extension and folder make no difference: the last part of the path is judged up to its
// first dot, with trailing blanks dropped. So "nul.tar.dat" and "con .dat" both name devices, and
// the superscript digits one to three count as port numbers.
TEST(WindowsNames, DeviceNamesInAnyCaseWithAnyExtension) {
  for (const char* name :
       {"nul.dat",       "NUL.dat",     "Con.dat",       "prn.dat",       "aux.dat",
        "com1.dat",      "COM9.dat",    "com\u00B9.dat", "com\u00B2.dat", "COM\u00B3.dat",
        "lpt1.dat",      "lpt9.dat",    "lpt\u00B9.dat", "conin$.dat",    "CONOUT$.dat",
        "nul",           "nul.tar.dat", "con .dat",      "dir/nul.dat",   "dir\\aux.dat",
        "C:\\x\\prn.dat"})
    EXPECT_TRUE(WindowsRefusesName(name)) << name;
}

// A port has a single digit and never 0, so com0 and com10 are ordinary names; U+00B4 comes just
// after superscript three. A device name used as a folder, as in "nul/alap.dat", is let through.
TEST(WindowsNames, NamesThatOnlyLookLikeDevices) {
  for (const char* name :
       {"null.dat", "nul_.dat", "com0.dat", "com10.dat", "lpt.dat", "conin.dat", "xnul.dat",
        "com\u00B4.dat", "connect.dat", "nul/alap.dat", "auxiliary.dat"})
    EXPECT_FALSE(WindowsRefusesName(name)) << name;
}

// Only the colon right after a drive letter is allowed: "C:a:b.dat" is refused for its second one.
TEST(WindowsNames, CharactersWindowsRefuses) {
  for (const char* name :
       {"a?b.dat", "a*.dat", "a<b.dat", "a>b.dat", "a|b.dat", "ab:c.dat", "a\"b.dat", "dir?/a.dat",
        "C:\\dir\\a:b.dat", "C:a:b.dat", "a.dat:stream"})
    EXPECT_TRUE(WindowsRefusesName(name)) << name;
}

// "..." is refused for its last dot, while "." and ".." have to pass as folders, as
// NamesWindowsTakes checks.
TEST(WindowsNames, FolderPartsEndingInADotOrABlank) {
  for (const char* name : {"dir./a.dat", "dir /a.dat", "x\\dir.\\a.dat", "a/.../b.dat"})
    EXPECT_TRUE(WindowsRefusesName(name)) << name;
}

TEST(WindowsNames, NamesWindowsTakes) {
  for (const char* name :
       {"alap.dat", ".dat", " .dat", "a b.dat", "árvíztűrő.dat", "./alap.dat", "../alap.dat",
        ".\\alap.dat", "C:\\Users\\me\\alap.dat", "c:alap.dat", "\\\\server\\share\\a.dat",
        "dir/sub/alap.dat", "x.dat.dat", "a;b,c=d+e[f]{g}#h%i&j'k@l!m.dat"})
    EXPECT_FALSE(WindowsRefusesName(name)) << name;
}

TEST(WindowsNames, DriveLetters) {
  // A letter and a colon is a drive: a:b.dat is b.dat on drive A.
  EXPECT_FALSE(WindowsRefusesName("a:b.dat"));
  EXPECT_TRUE(StartsWithDrive("C:\\x"));
  EXPECT_TRUE(StartsWithDrive("z:"));
  EXPECT_FALSE(StartsWithDrive("1:"));
  EXPECT_FALSE(StartsWithDrive("C"));
  EXPECT_FALSE(StartsWithDrive("\\\\server"));
}

// The large-block rule: a block is written large only while the disk shows
// room for it with the margin to spare.
TEST(WindowsDiskSpace, ALargeBlockNeedsItsRoomAndTheMargin) {
  constexpr uint64_t kBlock = 64 * 1024;
  EXPECT_TRUE(DiskTakesBlock(kDiskSpaceMargin + kBlock, kBlock));
  // 2^40 cut to 32 bits is 0, so this fails if the free space is ever narrowed.
  EXPECT_TRUE(DiskTakesBlock(uint64_t{1} << 40, kBlock));
  // One byte less than the first case, so the limit itself is included.
  EXPECT_FALSE(DiskTakesBlock(kDiskSpaceMargin + kBlock - 1, kBlock));
  EXPECT_FALSE(DiskTakesBlock(kBlock, kBlock));
  EXPECT_FALSE(DiskTakesBlock(0, kBlock));
  EXPECT_TRUE(DiskTakesBlock(kDiskSpaceMargin, 0));
}

}  // namespace

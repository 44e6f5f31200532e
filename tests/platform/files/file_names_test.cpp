/*
 * Checks which spellings of a path count as one given file of the current folder. Each case pairs
 * a spelling with the expected answer, against folders and links made first. The base name matches
 * in either letter case, while the folder part must exist and lead back to the current folder. The
 * file itself is never created here, so the answer cannot depend on its presence.
 */
#include "platform/files/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/console_fixture.h"

namespace fs = std::filesystem;

namespace {

struct TNameCase {
  std::string HostName;
  bool Names;  // names _munka_.dat of the current folder
};

class FileNamesTest : public ConsoleTest {};

TEST_F(FileNamesTest, SpellingsOfAFileInTheCurrentFolder) {
  fs::create_directory("sub");
  // One link leads back to the current folder and one away from it, so here/_munka_.dat matches
  // and root/_munka_.dat does not.
  fs::create_directory_symlink(Folder, "here");
  fs::create_directory_symlink("/", "root");
  const std::string cwd = fs::current_path().string();
  const TNameCase kCases[] = {
      {"_munka_.dat", true},
      {"./_munka_.dat", true},
      {".//_munka_.dat", true},
      {"././_munka_.dat", true},
      {"sub/../_munka_.dat", true},
      {"sub/./../_munka_.dat", true},
      {"here/_munka_.dat", true},
      {cwd + "/_munka_.dat", true},
      {cwd + "//_munka_.dat", true},
      {"_MUNKA_.DAT", true},
      {"./_Munka_.dat", true},
      {"sub/../_mUNKA_.Dat", true},
      {"_MUNKA_.DAT.dat", false},
      {"sub/_MUNKA_.dat", false},
      // Other files, or the same base name elsewhere.
      {"_munka_.dat.dat", false},
      {" _munka_.dat", false},
      {"x_munka_.dat", false},
      {"_munka_.dat/", false},
      {"sub/_munka_.dat", false},
      {"../_munka_.dat", false},
      {"root/_munka_.dat", false},
      {"/_munka_.dat", false},
      {"nincs/../_munka_.dat", false},  // the host cannot open it either
      {"", false},
  };
  for (const TNameCase& c : kCases)
    EXPECT_EQ(NamesFileInCurrentFolder(c.HostName, "_munka_.dat"), c.Names)
        << '"' << c.HostName << '"';
}

}  // namespace

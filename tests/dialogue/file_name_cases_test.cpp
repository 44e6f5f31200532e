// Typed data file names at their limits: a bound name keeps its first 79
// characters, which may cut the extension or all of it, and the cut name is
// the one refused when it exists; links of the typed name are never written
// through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogue/keyboard_input.h"
#include "dialogue/prompts.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "support/console_fixture.h"
#include "support/screen_texts.h"

namespace fs = std::filesystem;

namespace {

using cp852::kBadFileName;
using cp852::kCannotOpen;
using cp852::kFileExists;

class FileNameCaseTest : public ConsoleTest {
 protected:
  // Types keys at a fresh prompt and returns the name it took.
  std::string AskWith(const std::string& keys) {
    ClearScreen();
    OpenKeyboardInput();
    Keys.Keys.clear();
    Keys.Type(keys);
    std::string name;
    AskDataFileName(name, File);
    return name;
  }
  void TearDown() override {
    Close(File);
    OpenKeyboardInput();
    ConsoleTest::TearDown();
  }
  // The row that holds text, or -1.
  int RowOf(std::string_view text) const {
    for (int row = 0; row < 25; ++row)
      if (Row(row) == text) return row;
    return -1;
  }

  TTextFile File;
};

std::string Repeat(std::string_view piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

const std::string kDigits100 = Repeat("0123456789", 10);

struct TLongNameCase {
  const char* What;
  std::string Typed;     // code page 852
  std::string HostFile;  // the file it creates, UTF-8
};

const TLongNameCase kLongNames[] = {
    {"75 characters: the extension just fits", std::string(75, 'a'), std::string(75, 'a') + ".dat"},
    {"76 characters: the extension loses its last letter", std::string(76, 'a'),
     std::string(76, 'a') + ".da"},
    {"79 characters: no extension at all", std::string(79, 'a'), std::string(79, 'a')},
    {"100 characters: the first 79", kDigits100, kDigits100.substr(0, 79)},
    {"characters, not host bytes, are counted", Repeat("\x8b", 100), Repeat("ő", 79)},
};

// The prompt takes a long name (the typed text stays whole in the name) and
// creates the file of its bound form, empty and open for writing.
TEST_F(FileNameCaseTest, LongNamesAreBoundToTheirFirst79Characters) {
  for (const TLongNameCase& c : kLongNames) {
    EXPECT_EQ(AskWith(c.Typed + "\rok\r"), c.Typed) << c.What;
    EXPECT_EQ(RowOf(kCannotOpen), -1) << c.What;
    EXPECT_EQ(HostFileName(File), c.HostFile) << c.What;
    WriteLine(File, "x");
    Close(File);
    EXPECT_EQ(IOResult(), 0) << c.What;
    EXPECT_EQ(ReadFile(c.HostFile), "x\r\n") << c.What;
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator("."), fs::directory_iterator()),
              std::vector<fs::path>{fs::path(".") / c.HostFile})
        << c.What;
    fs::remove(c.HostFile);
  }
}

struct TRefusedCase {
  const char* What;
  std::string Typed;
  std::function<void()> Prepare;
  std::string_view Reason;
  std::string Untouched;  // a file that keeps the bytes "old", or must not come to exist
  bool UntouchedExists;
};

const TRefusedCase kRefused[] = {
    {"a long name whose first 79 characters name an existing file", kDigits100,
     [] { std::ofstream(kDigits100.substr(0, 79)) << "old"; }, kFileExists,
     kDigits100.substr(0, 79), true},
    {"a link to an existing file", "link",
     [] {
       std::ofstream("target.txt") << "old";
       fs::create_symlink("target.txt", "link.dat");
     },
     kFileExists, "target.txt", true},
    {"a named pipe: it exists, and opening it must not wait for a writer", "pipe",
     [] { ASSERT_EQ(mkfifo("pipe.dat", 0644), 0); }, kFileExists, "missing.txt", false},
    {"a link to nothing: its target is not created", "dangling",
     [] { fs::create_symlink("missing.txt", "dangling.dat"); }, kBadFileName, "missing.txt", false},
};

// Each is refused with its reason and the prompt asked again; nothing is
// created or written through the name, and a link stays a link.
TEST_F(FileNameCaseTest, RefusedNames) {
  for (const TRefusedCase& c : kRefused) {
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
    c.Prepare();
    const std::string typedFile = c.Typed + ".dat";
    const bool link = fs::is_symlink(fs::symlink_status(typedFile));
    EXPECT_EQ(AskWith(c.Typed + "\rok\r"), "ok") << c.What;
    int row = RowOf(kCannotOpen);
    ASSERT_GT(row, 0) << c.What;
    EXPECT_EQ(Row(row + 1), std::string(c.Reason)) << c.What;
    EXPECT_EQ(Row(row + 2), std::string(cp852::kFileNamePrompt) + "ok") << c.What;
    Close(File);
    EXPECT_EQ(fs::is_symlink(fs::symlink_status(typedFile)), link) << c.What;
    if (c.UntouchedExists)
      EXPECT_EQ(ReadFile(c.Untouched), "old") << c.What;
    else
      EXPECT_FALSE(fs::exists(fs::symlink_status(c.Untouched))) << c.What;
  }
}

}  // namespace

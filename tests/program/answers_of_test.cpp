#include "program/answers_of.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/io_result.h"
#include "support/captured_streams.h"
#include "support/console_fixture.h"

namespace fs = std::filesystem;

namespace {

using TAnswersOfResult = TCapturedRun;

class AnswersOfTest : public ConsoleTest {
 protected:
  // --answers-of on two files of the test folder, standard output and error
  // captured; out, when given, takes the place of standard output.
  static TAnswersOfResult Run(const std::string& base, const std::string& queries,
                              TFileEncoding encoding = TFileEncoding::Cp852, FILE* out = nullptr) {
    TAnswersOfResult result;
    TCapturedStreams captured;
    TAnswersOfStreams streams;
    streams.Out = out != nullptr ? out : captured.Out();
    streams.Err = captured.Err();
    streams.End = ThrowingEnd;
    try {
      RunAnswersOf({base, queries, encoding}, streams);
    } catch (const TProgramExit& e) {
      result.Code = e.Code;
    }
    captured.Finish(result.Out, result.Err);
    return result;
  }

  static std::vector<std::string> FolderContent() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("."))
      names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string LoneLineFeedWarning(const std::string& file) {
  return "tablagen: warning: " + file +
         " holds a line feed that does not follow a carriage return; it is read as part of its "
         "line (lines end in CR LF)\n";
}

// Small crafted files and their answers, worked out by hand. The files are
// code page 852 (á is A0, ô 93), the answers UTF-8.
struct TCraftedCase {
  const char* What;
  std::string Base, Queries;
  std::string Answers;
  bool BaseWarned = false, QueriesWarned = false;
};

const std::string kLong40(40, 'k');

const TCraftedCase kCraftedCases[] = {
    {"an absent key, a key repeated with other addresses, a key of a later element",
     "3\r\nKis P\xA0l\r\nF\x93 utca 1\r\n111\r\nNagy Ede\r\nKert ut 2\r\n222\r\n"
     "Kis P\xA0l\r\nT\xA0r t\x82r 3\r\n333\r\n",
     "3\r\nKis P\xA0l\r\nNincs Ilyen\r\nNagy Ede\r\n",
     "3\nKis Pál\t2\tFô utca 1\t111\nNincs Ilyen\t0\t\t\nNagy Ede\t1\tKert ut 2\t222\n"},
    {"more queries than elements, keys asked again", "1\r\nA\r\nCim\r\n1\r\n",
     "5\r\nA\r\nB\r\nA\r\nB\r\nA\r\n",
     "5\nA\t1\tCim\t1\nB\t0\t\t\nA\t1\tCim\t1\nB\t0\t\t\nA\t1\tCim\t1\n"},
    {"the first lines hold wrong counts; M is the number of keys read", "99\r\nA\r\nCim\r\n1\r\n",
     "7\r\nA\r\n\r\nA\r\n", "3\nA\t1\tCim\t1\n\t0\t\t\nA\t1\tCim\t1\n"},
    {"CR-only line ends", "2\rA\rCim A\r1\rB\rCim B\r2\r", "3\rB\rC\rA\r",
     "3\nB\t1\tCim B\t2\nC\t0\t\t\nA\t1\tCim A\t1\n"},
    {"Ctrl-Z ends both files, even inside a line",
     "2\r\nA\r\nCim\r\n1\r\n\x1A"
     "B\r\nCim\r\n2\r\n",
     "3\r\nA\r\nB\x1A"
     "C\r\nD\r\n",
     "2\nA\t1\tCim\t1\nB\t0\t\t\n"},
    {"keys cut to 40 characters on both sides", "1\r\n" + kLong40 + "xyz\r\nCim\r\n1\r\n",
     "2\r\n" + kLong40 + "abc\r\n" + kLong40 + "\r\n",
     "2\n" + kLong40 + "\t1\tCim\t1\n" + kLong40 + "\t1\tCim\t1\n"},
    {"a trailing element of one line, its address and telephone number empty",
     "1\r\nA\r\nCim\r\n1\r\nB\r\n", "1\r\nB", "1\nB\t1\t\t\n"},
    {"empty files", "", "", "0\n"},
    {"LF line ends: each file is one line, its first, so neither holds anything",
     "2\nA\nCim\n1\nB\nCim\n2\n", "1\nA\n", "0\n", true, true},
    {"an LF inside a key is part of the key", "1\r\nA\r\nCim\r\n1\r\n", "1\r\nA\nB\r\nA\r\n",
     "2\nA\nB\t0\t\t\nA\t1\tCim\t1\n", false, true},
};

TEST_F(AnswersOfTest, CraftedFiles) {
  for (const TCraftedCase& c : kCraftedCases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("alap.txt", c.Base);
    WriteFileBytes("kereso.txt", c.Queries);
    TAnswersOfResult run = Run("alap.txt", "kereso.txt");
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, c.Answers);
    EXPECT_EQ(run.Err, (c.BaseWarned ? LoneLineFeedWarning("alap.txt") : "") +
                           (c.QueriesWarned ? LoneLineFeedWarning("kereso.txt") : ""));
  }
}

// The same texts in UTF-8 files: read with --encoding utf-8, the answers are
// the same; read as code page 852, the accented letters are other bytes.
TEST_F(AnswersOfTest, Utf8Files) {
  WriteFileBytes("alap.txt", "1\r\nKis Pál\r\nFô utca 1\r\n111\r\n");
  WriteFileBytes("kereso.txt", "2\r\nKis Pál\r\nKis Pal\r\n");
  TAnswersOfResult run = Run("alap.txt", "kereso.txt", TFileEncoding::Utf8);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "2\nKis Pál\t1\tFô utca 1\t111\nKis Pal\t0\t\t\n");
  EXPECT_EQ(run.Err, "");
}

// The names as given: nothing appended, no 79-character binding, any
// character the host takes.
TEST_F(AnswersOfTest, NamesAreTakenAsGiven) {
  const std::string folder = "mappa €/" + std::string(80, 'm');
  fs::create_directories(folder);
  WriteFileBytes(folder + "/alap", "1\r\nA\r\nCim\r\n1\r\n");
  WriteFileBytes(folder + "/alap.dat", "1\r\nA\r\nMasik\r\n2\r\n");
  WriteFileBytes("kereso", "1\r\nA\r\n");
  TAnswersOfResult run = Run(folder + "/alap", "./kereso");
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_EQ(run.Out, "1\nA\t1\tCim\t1\n");
}

// A file that cannot be read: exit code 1, one line naming it and why,
// nothing on standard output; and no run creates a file, not even the
// key check's scratch file.
TEST_F(AnswersOfTest, UnreadableFilesAreNamed) {
  WriteFileBytes("jo.dat", "1\r\nA\r\nCim\r\n1\r\n");
  fs::create_directory("mappa");
  struct TCase {
    std::string Base, Queries, Message;
  };
  const TCase kCases[] = {
      {"nincs.dat", "jo.dat", "nincs.dat: cannot be read: No such file or directory"},
      {"jo.dat", "nincs.dat", "nincs.dat: cannot be read: No such file or directory"},
      {"jo", "jo.dat", "jo: cannot be read: No such file or directory"},  // nothing appended
      {"mappa", "jo.dat", "mappa: cannot be read: Is a directory"},
      {"jo.dat", "mappa", "mappa: cannot be read: Is a directory"},
      {"jo.dat/x", "jo.dat", "jo.dat/x: cannot be read: Not a directory"},
      {"jo.dat", "nincs/x", "nincs/x: cannot be read: No such file or directory"},
      {"", "jo.dat", ": cannot be read: No such file or directory"},
  };
  std::vector<std::string> before = FolderContent();
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Base + " " + c.Queries);
    TAnswersOfResult run = Run(c.Base, c.Queries);
    EXPECT_EQ(run.Code, kExitUnreadableFile);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "tablagen: " + c.Message + "\n");
  }
  TAnswersOfResult good = Run("jo.dat", "jo.dat");
  EXPECT_EQ(good.Code, 0);
  EXPECT_EQ(good.Out, "3\nA\t1\tCim\t1\nCim\t0\t\t\n1\t0\t\t\n");
  EXPECT_EQ(FolderContent(), before);
}

TEST_F(AnswersOfTest, FailedOutputIsReported) {
  WriteFileBytes("alap.txt", "1\r\nA\r\nCim\r\n1\r\n");
  WriteFileBytes("kereso.txt", "1\r\nA\r\n");
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  TAnswersOfResult run = Run("alap.txt", "kereso.txt", TFileEncoding::Cp852, full);
  std::fclose(full);
  EXPECT_EQ(run.Code, kErrDiskWrite);
  EXPECT_EQ(run.Err, "tablagen: standard output: writing failed\n");
}

}  // namespace

#include "program/answers_of.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/io_result.h"
#include "platform/text/cp852.h"
#include "support/captured_streams.h"
#include "support/console_fixture.h"

namespace fs = std::filesystem;

namespace {

using TAnswersOfResult = TCapturedRun;

// Writes bytes into the named pipe at path. A writer that comes later opens
// the pipe only once its reader has been waiting a while, without waiting
// itself (a reader that did not wait is an error here, not a writer that
// hangs); one that comes first waits in its open for the reader. One byte a
// read sends each byte only once the pipe is empty again. Returns what went
// wrong, or nothing.
std::string FeedNamedPipe(const std::string& path, const std::string& bytes, bool comesFirst,
                          bool oneByteARead) {
  int fd = -1;
  if (comesFirst) {
    fd = open(path.c_str(), O_WRONLY);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  }
  if (fd < 0) return "no reader waits at the named pipe: " + std::string(std::strerror(errno));
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string trouble;
  for (size_t at = 0; at < bytes.size() && trouble.empty();) {
    size_t n = oneByteARead ? 1 : bytes.size() - at;
    ssize_t written = write(fd, bytes.data() + at, n);
    if (written <= 0) {
      trouble = "the write failed";
      break;
    }
    at += static_cast<size_t>(written);
    // The reader takes the byte before the next is sent.
    for (int waited = 0; oneByteARead; ++waited) {
      int queued = 0;
      if (ioctl(fd, FIONREAD, &queued) != 0 || queued == 0) break;
      if (waited > 200000) {
        trouble = "the reader took no byte";
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  }
  close(fd);
  return trouble;
}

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

  // Names of files and folders at every depth below the current folder, without their contents.
  // Sorted, because directory iteration has no fixed order and two listings are compared as
  // vectors.
  static std::vector<std::string> FolderContent() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("."))
      names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string LoneLineFeedWarning(const std::string& file, int line) {
  return "tablagen: warning: " + file + ": line " + std::to_string(line) +
         ": a line feed that does not follow a carriage return is part of its line (lines end "
         "in CR LF)\n";
}

std::string EscapeWarning(const std::string& file, int line) {
  return "tablagen: warning: " + file + ": line " + std::to_string(line) +
         " holds a TAB, a line feed or a backslash, which the answers write as \\t, \\n or "
         "\\\\\n";
}

std::string KeysFound(int found, int m) {
  return std::to_string(found) + " of " + std::to_string(m) + " query keys are in the base data\n";
}

// Small crafted files and their answers, worked out by hand. The files are
// code page 852 (á is A0, ô 93), the answers UTF-8.
struct TCraftedCase {
  const char* What;
  std::string Base, Queries;
  std::string Answers;
  std::string Warnings;  // what precedes the line of the keys found on Err
  int Found = 0;         // query keys in the base data
};

// Exactly as long as a key may be, so whatever a case appends to it must be cut off. It has to
// stand before kCraftedCases, whose initialisation reads it.
const std::string kLong40(40, 'k');

const TCraftedCase kCraftedCases[] = {
    {"an absent key, a key repeated with other addresses, a key of a later element",
     "3\r\nKis P\xA0l\r\nF\x93 utca 1\r\n111\r\nNagy Ede\r\nKert ut 2\r\n222\r\n"
     "Kis P\xA0l\r\nT\xA0r t\x82r 3\r\n333\r\n",
     "3\r\nKis P\xA0l\r\nNincs Ilyen\r\nNagy Ede\r\n",
     "3\nKis Pál\t2\tFô utca 1\t111\nNincs Ilyen\t0\t\t\nNagy Ede\t1\tKert ut 2\t222\n", "", 2},
    {"more queries than elements, keys asked again", "1\r\nA\r\nCim\r\n1\r\n",
     "5\r\nA\r\nB\r\nA\r\nB\r\nA\r\n",
     "5\nA\t1\tCim\t1\nB\t0\t\t\nA\t1\tCim\t1\nB\t0\t\t\nA\t1\tCim\t1\n", "", 3},
    {"the first lines hold wrong counts; M is the number of keys read", "99\r\nA\r\nCim\r\n1\r\n",
     "7\r\nA\r\n\r\nA\r\n", "3\nA\t1\tCim\t1\n\t0\t\t\nA\t1\tCim\t1\n", "", 2},
    {"CR-only line ends", "2\rA\rCim A\r1\rB\rCim B\r2\r", "3\rB\rC\rA\r",
     "3\nB\t1\tCim B\t2\nC\t0\t\t\nA\t1\tCim A\t1\n", "", 2},
    {"Ctrl-Z ends both files, even inside a line",
     "2\r\nA\r\nCim\r\n1\r\n\x1A"
     "B\r\nCim\r\n2\r\n",
     "3\r\nA\r\nB\x1A"
     "C\r\nD\r\n",
     "2\nA\t1\tCim\t1\nB\t0\t\t\n", "", 1},
    {"keys cut to 40 characters on both sides", "1\r\n" + kLong40 + "xyz\r\nCim\r\n1\r\n",
     "2\r\n" + kLong40 + "abc\r\n" + kLong40 + "\r\n",
     "2\n" + kLong40 + "\t1\tCim\t1\n" + kLong40 + "\t1\tCim\t1\n", "", 2},
    {"a trailing element of one line, its address and telephone number empty",
     "1\r\nA\r\nCim\r\n1\r\nB\r\n", "1\r\nB", "1\nB\t1\t\t\n", "", 1},
    {"empty files", "", "", "0\n", "", 0},
    {"LF line ends: each file is one line, its first, so neither holds anything",
     "2\nA\nCim\n1\nB\nCim\n2\n", "1\nA\n", "0\n",
     LoneLineFeedWarning("alap.txt", 1) + LoneLineFeedWarning("kereso.txt", 1), 0},
    // One answer line of four columns per query key, whatever its fields hold.
    {"an LF inside a key is part of the key, and written escaped", "1\r\nA\r\nCim\r\n1\r\n",
     "1\r\nA\nB\r\nA\r\n", "2\nA\\nB\t0\t\t\nA\t1\tCim\t1\n",
     LoneLineFeedWarning("kereso.txt", 2) + EscapeWarning("kereso.txt", 2), 1},
    {"a TAB and backslashes in keys, the first in the third query line", "1\r\nA\r\nCim\r\n1\r\n",
     "3\r\nA\r\nB\tC\r\nD\\\\n\r\n", "3\nA\t1\tCim\t1\nB\\tC\t0\t\t\nD\\\\\\\\n\t0\t\t\n",
     EscapeWarning("kereso.txt", 3), 1},
    {"a TAB in an address, a backslash in a telephone number: the base's first such line",
     "2\r\nA\r\nCim\r\n1\r\nB\r\nKert\tut\r\n2\\3\r\n", "2\r\nB\r\nA\r\n",
     "2\nB\t1\tKert\\tut\t2\\\\3\nA\t1\tCim\t1\n", EscapeWarning("alap.txt", 6), 2},
};

TEST_F(AnswersOfTest, CraftedFiles) {
  for (const TCraftedCase& c : kCraftedCases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("alap.txt", c.Base);
    WriteFileBytes("kereso.txt", c.Queries);
    TAnswersOfResult run = Run("alap.txt", "kereso.txt");
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, c.Answers);
    int m = std::stoi(c.Answers.substr(0, c.Answers.find('\n')));
    EXPECT_EQ(run.Err, c.Warnings + KeysFound(c.Found, m));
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
  EXPECT_EQ(run.Err, KeysFound(1, 2));
}

// UTF-8 files with a character code page 852 lacks or bytes that are not
// UTF-8: the bytes are kept as they are, as documented, and a warning names
// each file and its first such line, once a file.
TEST_F(AnswersOfTest, Utf8FilesWithWhatTheCodePageLacks) {
  WriteFileBytes("alap.txt",
                 "2\r\nEuro \xE2\x82\xAC\r\nCim\r\n1\r\nB\xFF\r\nCim \xF0\x9F\x98\x80\r\n2\r\n");
  WriteFileBytes("kereso.txt", "3\r\nA\r\nB\xFF\r\nC\xC3\r\n");
  TAnswersOfResult run = Run("alap.txt", "kereso.txt", TFileEncoding::Utf8);
  EXPECT_EQ(run.Code, 0) << run.Err;
  // The bytes kept, each taken as a code page 852 byte, printed in UTF-8.
  EXPECT_EQ(run.Out, "3\nA\t0\t\t\nB" + Cp852ToUtf8("\xFF") + "\t1\tCim " +
                         Cp852ToUtf8("\xF0\x9F\x98\x80") + "\t2\nC" + Cp852ToUtf8("\xC3") +
                         "\t0\t\t\n");
  EXPECT_EQ(run.Err,
            "tablagen: warning: alap.txt: line 2 holds a character that code page 852 lacks, "
            "read as its UTF-8 bytes\n"
            "tablagen: warning: kereso.txt: line 3 holds bytes that are not UTF-8, read as they "
            "are\n" +
                KeysFound(1, 3));
}

// A named pipe: the run waits for its writer, as cat does, and answers from
// what it sends; one byte a read (a UTF-8 character then comes in pieces)
// gives the same answers.
TEST_F(AnswersOfTest, NamedPipesAreReadAsTheirWritersSendThem) {
  const std::string base = "2\r\nKis Pál\r\nFô utca 1\r\n111\r\n▒▒ Ödön\r\nÚt 2\r\n222\r\n";
  const std::string queries = "3\r\n▒▒ Ödön\r\nKis Pál\r\nKis Pal\r\n";
  const std::string kAnswers =
      "3\n▒▒ Ödön\t1\tÚt 2\t222\nKis Pál\t1\tFô utca 1\t111\nKis Pal\t0\t\t\n";
  struct TCase {
    const char* What;
    bool WriterFirst, OneByteARead;
  };
  for (TCase c : {TCase{"a writer that comes a while after the open", false, false},
                  TCase{"a writer there first that sends one byte a read", true, true}}) {
    SCOPED_TRACE(c.What);
    WriteFileBytes("kereso.txt", queries);
    fs::remove("alap.fifo");
    ASSERT_EQ(mkfifo("alap.fifo", 0600), 0);
    std::string writer;  // what went wrong on the writer's side
    std::thread feeder(
        [&] { writer = FeedNamedPipe("alap.fifo", base, c.WriterFirst, c.OneByteARead); });
    if (c.WriterFirst) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    TAnswersOfResult run = Run("alap.fifo", "kereso.txt", TFileEncoding::Utf8);
    feeder.join();
    EXPECT_EQ(writer, "");
    EXPECT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(run.Out, kAnswers);
  }
}

// The names as given: nothing appended, no 79-character binding, any
// character the host takes.
TEST_F(AnswersOfTest, NamesAreTakenAsGiven) {
  // The name has a blank, a character code page 852 lacks, and a part of 80 characters, one more
  // than the 79 mentioned above.
  const std::string folder = "mappa €/" + std::string(80, 'm');
  fs::create_directories(folder);
  WriteFileBytes(folder + "/alap", "1\r\nA\r\nCim\r\n1\r\n");
  // The same key with another address: if .dat were appended to the name given, the answer would
  // show Masik and 2 instead of Cim and 1.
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
  WriteFileBytes("nul.dat", std::string("1\r\nA\r\nC\0m\r\n1\r\n", 14));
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
      // Not text: a NUL byte, wherever it is, ends the read at once.
      {"/dev/zero", "jo.dat", "/dev/zero: cannot be read: not a text file (a NUL byte in line 1)"},
      {"nul.dat", "jo.dat", "nul.dat: cannot be read: not a text file (a NUL byte in line 3)"},
      {"jo.dat", "nul.dat", "nul.dat: cannot be read: not a text file (a NUL byte in line 3)"},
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
  EXPECT_EQ(good.Code, 0) << good.Err;
  EXPECT_EQ(good.Out, "3\nA\t1\tCim\t1\nCim\t0\t\t\n1\t0\t\t\n");
  EXPECT_EQ(FolderContent(), before);
}

TEST_F(AnswersOfTest, FailedOutputIsReported) {
  WriteFileBytes("alap.txt", "1\r\nA\r\nCim\r\n1\r\n");
  WriteFileBytes("kereso.txt", "1\r\nA\r\n");
  // On Linux /dev/full opens normally and fails writes as a full disk does. Output this short can
  // wait in the stream's buffer, so the run has to find the failure before it returns, not leave
  // it to the fclose below.
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  TAnswersOfResult run = Run("alap.txt", "kereso.txt", TFileEncoding::Cp852, full);
  std::fclose(full);
  EXPECT_EQ(run.Code, kErrDiskWrite);
  EXPECT_EQ(run.Err, "tablagen: standard output: writing failed\n");
}

}  // namespace

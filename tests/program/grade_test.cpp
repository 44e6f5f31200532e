#include "program/grade.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/io_result.h"
#include "platform/text/cp852.h"
#include "support/captured_streams.h"
#include "support/console_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;  // outputs that hold a NUL byte

class GradeTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Code page 852 files made by hand (á is A0, ô 93): one key twice with
    // two addresses, one absent, one later.
    WriteFileBytes("alap.dat",
                   "3\r\nKis P\xA0l\r\nF\x93 utca 1\r\n111\r\nNagy Ede\r\nKert ut 2\r\n222\r\n"
                   "Kis P\xA0l\r\nT\xA0r t\x82r 3\r\n333\r\n");
    WriteFileBytes("kereso.dat", "4\r\nKis P\xA0l\r\nNincs Ilyen\r\nNagy Ede\r\nKis P\xA0l\r\n");
  }

  // --grade on the two files and an output of these bytes, standard output
  // and error captured; out, when given, takes the place of standard output.
  static TCapturedRun Grade(const std::string& output, FILE* out = nullptr) {
    WriteFileBytes("kimenet.txt", output);
    return GradeFiles("alap.dat", "kereso.dat", "kimenet.txt", TFileEncoding::Cp852, out);
  }

  static TCapturedRun GradeFiles(const std::string& base, const std::string& queries,
                                 const std::string& output,
                                 TFileEncoding encoding = TFileEncoding::Cp852,
                                 FILE* out = nullptr) {
    TCapturedRun result;
    TCapturedStreams captured;
    TGradeStreams streams;
    streams.Out = out != nullptr ? out : captured.Out();
    streams.Err = captured.Err();
    streams.End = ThrowingEnd;
    try {
      RunGrade({base, queries, output, encoding}, streams);
    } catch (const TProgramExit& e) {
      result.Code = e.Code;
    }
    captured.Finish(result.Out, result.Err);
    return result;
  }
};

// The answers of the files above, in UTF-8 with LF line ends: key, count,
// address, telephone number.
const std::string kAnswers[] = {
    "Kis Pál\t2\tFô utca 1\t111",
    "Nincs Ilyen\t0\t\t",
    "Nagy Ede\t1\tKert ut 2\t222",
    "Kis Pál\t2\tFô utca 1\t111",
};

// The lines given, each of the answers cut to its first columns (2 or 4),
// in UTF-8, with LF after each.
std::string Lines(int columns, const std::vector<std::string>& lines = {}) {
  std::string text;
  for (const std::string& answer :
       lines.empty() ? std::vector<std::string>(std::begin(kAnswers), std::end(kAnswers)) : lines) {
    std::string line = answer;
    for (size_t at = 0, tabs = 0; at < line.size(); ++at)
      if (line[at] == '\t' && ++tabs == static_cast<size_t>(columns)) line.resize(at);
    text += line + "\n";
  }
  return text;
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

const std::string kPassed = "passed\n3 of 4 query keys are in the base data\n";
const std::string kFile = "kimenet.txt: ";

// Solution outputs graded against the same files: those that match exit 0,
// those that differ exit 1 and name the first line that differs (and its
// query's key, where the line answers one), a file that is not text exits 2.
TEST_F(GradeTest, SolutionOutputs) {
  struct TCase {
    const char* What;
    std::string Output;
    int Code;
    std::string Out, Err;
  };
  const TCase kCases[] = {
      {"correct, in UTF-8 with LF", Lines(2), 0, kPassed, ""},
      {"correct, in code page 852 with CR LF",
       "Kis P\xA0l\t2\r\nNincs Ilyen\t0\r\nNagy Ede\t1\r\nKis P\xA0l\t2\r\n", 0, kPassed, ""},
      {"correct, with the M line first", "4\n" + Lines(2), 0, kPassed, ""},
      {"correct, with the address and telephone columns", Lines(4), 0, kPassed, ""},
      {"one count off", Lines(2, {kAnswers[0], kAnswers[1], "Nagy Ede\t2", kAnswers[3]}), 1,
       kFile + "line 3, key \"Nagy Ede\": expected the count 1, found 2\n", ""},
      {"one address wrong",
       Lines(4, {kAnswers[0], kAnswers[1], "Nagy Ede\t1\tKert út 2\t222", kAnswers[3]}), 1,
       kFile +
           "line 3, key \"Nagy Ede\": expected the address \"Kert ut 2\", found \"Kert út 2\"\n",
       ""},
      {"one line missing", Lines(2, {kAnswers[0], kAnswers[1], kAnswers[2]}), 1,
       kFile + "line 4, key \"Kis Pál\": expected the answer of query 4 of 4, found the end of "
               "the output\n",
       ""},
      {"one line too many", Lines(2) + "Nagy Ede\t1\n", 1,
       kFile + "line 5: expected the end of the output after the 4 answers, found \"Nagy "
               "Ede^I1\"\n",
       ""},
      {"a count that is not a number",
       Lines(2, {kAnswers[0], "Nincs Ilyen\tnulla", kAnswers[2], kAnswers[3]}), 1,
       kFile + "line 2, key \"Nincs Ilyen\": expected the count 0, found \"nulla\", not a "
               "number\n",
       ""},
      {"an empty file", "", 1,
       kFile + "line 1, key \"Kis Pál\": expected the answer of query 1 of 4, found the end of "
               "the output (it is empty)\n",
       ""},
      {"a file with a NUL byte", "Kis Pál\t2\nNincs\0Ilyen\t0\n"s, 2, "",
       "tablagen: kimenet.txt: cannot be read: not a text file (a NUL byte in line 2)\n"},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    TCapturedRun run = Grade(c.Output);
    EXPECT_EQ(run.Code, c.Code);
    EXPECT_EQ(run.Out, c.Out);
    EXPECT_EQ(run.Err, c.Err);
  }
}

// The rules of the output's format, one by one: what else matches, and
// what differs where.
TEST_F(GradeTest, TheOutputsFormat) {
  struct TCase {
    const char* What;
    std::string Output;
    std::string Difference;  // the verdict after the file's name, or empty: passed
  };
  const TCase kCases[] = {
      {"an empty line at the end", Lines(2) + "\n", ""},
      {"an empty CR LF line at the end", Lines(2) + "\r\n", ""},
      {"the last line without its line end", Lines(2).substr(0, Lines(2).size() - 1), ""},
      {"the address alone, the telephone number left out", Lines(3), ""},
      {"the empty address and telephone number of a key not found",
       Lines(2, {kAnswers[0], "Nincs Ilyen\t0\t\t", kAnswers[2], kAnswers[3]}), ""},
      {"a count written with leading zeros",
       Lines(2, {kAnswers[0], "Nincs Ilyen\t00", kAnswers[2], kAnswers[3]}), ""},
      {"two empty lines at the end", Lines(2) + "\n\n",
       "line 5: expected the end of the output after the 4 answers, found an empty line and "
       "more"},
      {"an empty line among the answers", "Kis Pál\t2\n\n",
       "line 2: expected the key \"Nincs Ilyen\", found \"\""},
      {"a wrong M line", "5\n" + Lines(2),
       "line 1: expected the number of query keys, 4, or the first answer, found \"5\""},
      {"the M line after the first answer", "Kis Pál\t2\n4\n",
       "line 2: expected the key \"Nincs Ilyen\", found \"4\""},
      {"a blank after the key", "Kis Pál \t2\n",
       "line 1: expected the key \"Kis Pál\", found \"Kis Pál \""},
      {"a blank after the count", "Kis Pál\t2 \n",
       "line 1, key \"Kis Pál\": expected the count 2, found \"2 \", not a number"},
      {"a blank in place of the TAB", "Kis Pál 2\n",
       "line 1: expected the key \"Kis Pál\", found \"Kis Pál 2\""},
      {"no count after the TAB", "Kis Pál\t\n",
       "line 1, key \"Kis Pál\": expected the count 2, found \"\", not a number"},
      {"the key alone", Lines(1),
       "line 1, key \"Kis Pál\": expected a TAB and the count 2, found the end of the line"},
      {"another address for a repeated key", "Kis Pál\t2\tTár tér 3\t333\n",
       "line 1, key \"Kis Pál\": expected the address \"Fô utca 1\", found \"Tár tér 3\""},
      {"a telephone number off", "Kis Pál\t2\tFô utca 1\t112\n",
       "line 1, key \"Kis Pál\": expected the telephone number \"111\", found \"112\""},
      {"an address for a key not found", "Kis Pál\t2\nNincs Ilyen\t0\tFô utca 1\n",
       "line 2, key \"Nincs Ilyen\": expected an empty address, found \"Fô utca 1\""},
      {"a fifth column", "Kis Pál\t2\tFô utca 1\t111\t\n",
       "line 1, key \"Kis Pál\": expected the end of the line after the telephone number, found "
       "a TAB and \"\""},
      {"a CR inside a field is shown", "Kis Pál\t2\tFô\rutca 1\n",
       "line 1, key \"Kis Pál\": expected the address \"Fô utca 1\", found \"Fô^Mutca 1\""},
      {"a line of a million bytes is kept in part and shown cut",
       "Kis Pál\t2\tFô utca 1\t" + std::string(1000000, '1') + "\n",
       "line 1, key \"Kis Pál\": expected the telephone number \"111\", found \"" +
           std::string(60, '1') + "\"…"},
      // Kept in part, one of the two is cut inside a character: both are UTF-8.
      {"a long UTF-8 line", "Kis Pál\t2\tFô utca 1\t" + Repeated("ő", 1000) + "\n",
       "line 1, key \"Kis Pál\": expected the telephone number \"111\", found \"" +
           Repeated("ő", 60) + "\"…"},
      {"a long UTF-8 line, a byte longer", "Kis Pál\t2\tFô utca 1\ta" + Repeated("ő", 1000) + "\n",
       "line 1, key \"Kis Pál\": expected the telephone number \"111\", found \"a" +
           Repeated("ő", 59) + "\"…"},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    TCapturedRun run = Grade(c.Output);
    EXPECT_EQ(run.Code, c.Difference.empty() ? kExitPassed : kExitDiffers);
    EXPECT_EQ(run.Out, c.Difference.empty() ? kPassed : kFile + c.Difference + "\n");
    EXPECT_EQ(run.Err, "");
  }
}

// Lines in both encodings match, and a note says the output mixes them.
TEST_F(GradeTest, MixedEncodingsPassWithANote) {
  TCapturedRun run = Grade("Kis Pál\t2\nNincs Ilyen\t0\nNagy Ede\t1\nKis P\xA0l\t2\n");
  EXPECT_EQ(run.Code, kExitPassed);
  EXPECT_EQ(run.Out, kPassed +
                         "note: the output mixes encodings: line 1 is UTF-8, line 4 code "
                         "page 852\n");
}

// Fields with a TAB, a line feed or a backslash are expected as the answers
// write them, escaped; the warning of --answers-of names the line.
TEST_F(GradeTest, OddBytesAreExpectedEscaped) {
  WriteFileBytes("alap2.dat", "2\r\nA\\B\r\nUt\t1\r\n1\r\nC\r\nUt 2\r\n2\r\n");
  WriteFileBytes("kereso2.dat", "3\r\nA\\B\r\nD\nE\r\nC\r\n");
  WriteFileBytes("kimenet.txt", "A\\\\B\t1\tUt\\t1\t1\nD\\nE\t0\nC\t1\n");
  TCapturedRun run = GradeFiles("alap2.dat", "kereso2.dat", "kimenet.txt");
  EXPECT_EQ(run.Code, kExitPassed) << run.Out;
  EXPECT_EQ(run.Out, "passed\n2 of 3 query keys are in the base data\n");
  EXPECT_NE(run.Err.find("warning: alap2.dat: line 2 holds a TAB"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("warning: kereso2.dat: line 2 holds a TAB"), std::string::npos) << run.Err;
  WriteFileBytes("kimenet.txt", "A\\B\t1\n");
  run = GradeFiles("alap2.dat", "kereso2.dat", "kimenet.txt");
  EXPECT_EQ(run.Out, "kimenet.txt: line 1: expected the key \"A\\\\B\", found \"A\\B\"\n");
}

// Trouble is 2, with a message on standard error naming the file; memory
// and standard output keep their own codes, never 1.
TEST_F(GradeTest, TroubleIsTwo) {
  WriteFileBytes("jo.txt", Lines(2));
  WriteFileBytes("nul.dat", "3\r\nKis\0\r\n"s);
  fs::create_directory("mappa");
  struct TCase {
    std::string Base, Queries, Output, Message;
  };
  const TCase kCases[] = {
      {"nincs.dat", "kereso.dat", "jo.txt", "nincs.dat: cannot be read: No such file or directory"},
      {"alap.dat", "nincs.dat", "jo.txt", "nincs.dat: cannot be read: No such file or directory"},
      {"alap.dat", "kereso.dat", "nincs.txt",
       "nincs.txt: cannot be read: No such file or directory"},
      {"alap.dat", "kereso.dat", "mappa", "mappa: cannot be read: Is a directory"},
      {"nul.dat", "kereso.dat", "jo.txt",
       "nul.dat: cannot be read: not a text file (a NUL byte in line 2)"},
      {"alap.dat", "nul.dat", "jo.txt",
       "nul.dat: cannot be read: not a text file (a NUL byte in line 2)"},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Base + " " + c.Queries + " " + c.Output);
    TCapturedRun run = GradeFiles(c.Base, c.Queries, c.Output);
    EXPECT_EQ(run.Code, kExitGradingTrouble);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "tablagen: " + c.Message + "\n");
  }
  // A verdict that standard output cannot take, passed or not: 101.
  for (const std::string& output : {Lines(2), std::string("x\n")}) {
    FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    WriteFileBytes("kimenet.txt", output);
    TCapturedRun run =
        GradeFiles("alap.dat", "kereso.dat", "kimenet.txt", TFileEncoding::Cp852, full);
    std::fclose(full);
    EXPECT_EQ(run.Code, kErrDiskWrite);
    EXPECT_EQ(run.Err, "tablagen: standard output: writing failed\n");
  }
}

// The base and query files in UTF-8, read as --answers-of reads them; the
// output's lines in either encoding.
TEST_F(GradeTest, Utf8Files) {
  WriteFileBytes("alap8.dat", Cp852ToUtf8(ReadFile("alap.dat")));
  WriteFileBytes("kereso8.dat", Cp852ToUtf8(ReadFile("kereso.dat")));
  for (const std::string& output :
       {Lines(4),
        std::string("Kis P\xA0l\t2\r\nNincs Ilyen\t0\r\nNagy Ede\t1\r\nKis P\xA0l\t2\r\n")}) {
    WriteFileBytes("kimenet.txt", output);
    TCapturedRun run = GradeFiles("alap8.dat", "kereso8.dat", "kimenet.txt", TFileEncoding::Utf8);
    EXPECT_EQ(run.Code, kExitPassed) << run.Out;
    EXPECT_EQ(run.Out, kPassed);
  }
}

}  // namespace

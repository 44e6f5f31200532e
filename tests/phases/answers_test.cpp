#include "phases/answers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/process/io_result.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "support/known_files.h"
#include "support/phase_fixture.h"

namespace {

class AnswersTest : public PhaseTest {
 protected:
  // The answers of the files of five elements and four queries, written to
  // a new file in the given encoding; the files are in that encoding too.
  std::string AnswersOfFiveAndFour(TFileEncoding encoding) {
    bool utf8 = encoding == TFileEncoding::Utf8;
    WriteFileBytes("alap.dat", utf8 ? Cp852ToUtf8(BaseOfFive()) : BaseOfFive());
    WriteFileBytes("kereso.dat", utf8 ? Cp852ToUtf8(FourQueries()) : FourQueries());
    TRunStart start = TestStart();
    start.Encoding = encoding;
    BeginPhaseRun(start);
    Assign(::Run.BaseFile, "alap.dat");
    Assign(::Run.QueryFile, "kereso.dat");
    TAnswers answers;
    FindAnswers(answers);
    TTextFile& file = ::Run.AnswersFile;
    Assign(file, "valasz.dat");
    CreateNew(file);
    WriteAnswers(answers, file);
    EXPECT_EQ(IOResult(), 0);
    EXPECT_EQ(::Run.BaseFile.Mode, TFileMode::Closed);
    EXPECT_EQ(::Run.QueryFile.Mode, TFileMode::Closed);
    EXPECT_EQ(file.Mode, TFileMode::Closed);
    return ReadFile("valasz.dat");
  }
};

// Three keys taken from the base data, the fourth a generated name it lacks.
constexpr auto kAnswersOfFiveAndFour = Cp852(
    "4\r\n"
    "Nagy László\t1\tBalázs utca 68\t1313404\r\n"
    "Bukovszky Sándor\t1\tBorsos krt. 15\t8827948\r\n"
    "Altai Antalné\t1\tÁkos utca 68\t6207485\r\n"
    "Nagy Ákos\t0\t\t\r\n");

TEST_F(AnswersTest, FileOfKnownRunInEitherEncoding) {
  EXPECT_EQ(AnswersOfFiveAndFour(TFileEncoding::Cp852), std::string(kAnswersOfFiveAndFour));
  std::remove("valasz.dat");
  EXPECT_EQ(AnswersOfFiveAndFour(TFileEncoding::Utf8),
            Cp852ToUtf8(std::string(kAnswersOfFiveAndFour)));
}

// A base file that cannot be read stops the run with its code, before the
// query file is opened.
TEST_F(AnswersTest, MissingBaseFileStopsTheRun) {
  WriteFileBytes("kereso.dat", FourQueries());
  Assign(::Run.BaseFile, "nincs.dat");
  Assign(::Run.QueryFile, "kereso.dat");
  TAnswers answers;
  TProgramExit end = ExpectExit([&] { FindAnswers(answers); });
  EXPECT_EQ(end.Code, kErrFileNotFound);
  EXPECT_EQ(::Run.Reading, &::Run.BaseFile);
  EXPECT_EQ(::Run.QueryFile.Mode, TFileMode::Closed);
}

}  // namespace

#include "platform/process/io_result.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "platform/run/stop.h"
#include "support/console_fixture.h"
#include "support/descriptors.h"
#include "support/report_check.h"

namespace {

class IOResultTest : public ConsoleTest {};

// The report of the run-time error stop at the calling statement.
std::string ReportFromHere(int code, const char* file = __builtin_FILE(),
                           unsigned line = __builtin_LINE()) {
  try {
    RunError(code, file, line);
  } catch (const TProgramExit& e) {
    return e.Report;
  }
}

TEST_F(IOResultTest, ReportFormat) {
  EXPECT_TRUE(IsRunErrorReport(ReportFromHere(106), 106)) << ReportFromHere(106);
  EXPECT_TRUE(IsRunErrorReport(ReportFromHere(2), 2)) << ReportFromHere(2);
}

TEST_F(IOResultTest, SameSiteSameLocationOtherSiteOther) {
  std::string reports[2];
  for (std::string& r : reports) r = ReportFromHere(101);
  std::string other = ReportFromHere(101);
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0], other);
}

TEST_F(IOResultTest, CheckIOStopsWithThePendingCode) {
  SetIOFailure(kErrNumberSyntax, {}, TIOOperation::None);
  TProgramExit e = ExpectExit([] { CheckIO(); });
  EXPECT_EQ(e.Code, 106);
  EXPECT_TRUE(IsRunErrorReport(e.Report, 106)) << e.Report;
}

TEST_F(IOResultTest, CheckIOGoesOnWithoutAnError) {
  CheckIO();  // would throw TProgramExit and fail the test
  SetIOFailure(0, {}, TIOOperation::None);
  CheckIO();
  EXPECT_EQ(InOutRes, 0);
}

TEST_F(IOResultTest, IOResultReturnsAndClears) {
  SetIOFailure(kErrFileNotFound, {}, TIOOperation::None);
  SetIOFailure(0, {}, TIOOperation::None);  // leaves the code as it is
  EXPECT_EQ(IOResult(), kErrFileNotFound);
  EXPECT_EQ(IOResult(), 0);
}

// ---- Host errors ----

// No host error may read as success: each becomes a code the report can
// name, and one the table does not know is "access denied".
TEST(IOErrorFromHostError, EveryHostErrorIsAnError) {
  const std::set<int> kCodes = {kErrFileNotFound, kErrPathNotFound, kErrTooManyOpenFiles,
                                kErrAccessDenied, kErrDiskWrite};
  for (int err = 1; err < 134; ++err)
    EXPECT_EQ(kCodes.count(IOErrorFromHostError(err)), 1u) << err << " " << std::strerror(err);
  EXPECT_EQ(IOErrorFromHostError(0), 0);
}

// A write that finds no room stops the run with 101, as a short write does,
// whichever limit it met: the disk, the user's quota, the file size limit.
TEST(IOErrorFromHostError, NoRoomIsADiskWriteError) {
  for (int err : {ENOSPC, EDQUOT, EFBIG})
    EXPECT_EQ(IOErrorFromHostError(err), kErrDiskWrite) << std::strerror(err);
}

// A name a user may leave behind, a link to itself, through the file
// operations that meet it: refused, never followed for ever.
TEST_F(IOResultTest, ALinkToItself) {
  ASSERT_EQ(symlink("loop.dat", "loop.dat"), 0);
  struct TCase {
    const char* What;
    const char* Name;
    void (*Open)(TTextFile&);
    int Code;
  };
  const TCase kCases[] = {
      {"reading a link to itself", "loop.dat", Reset, kErrPathNotFound},
      {"creating over a link to itself: it exists", "loop.dat", CreateNew, kErrAccessDenied},
  };
  for (const TCase& c : kCases) {
    TTextFile f;
    Assign(f, c.Name);
    c.Open(f);
    EXPECT_EQ(IOResult(), c.Code) << c.What;
  }
}

// Every descriptor taken: the next open fails with 4, and the file is not
// left half made.
TEST_F(IOResultTest, TooManyOpenFilesIs4) {
  int next = LowestFreeDescriptor();
  ASSERT_GE(next, 0);
  TTextFile f;
  Assign(f, "one.dat");
  int code;
  {
    TDescriptorLimit limit(next);
    ASSERT_TRUE(limit.Set());
    CreateNew(f);
    code = IOResult();
  }
  EXPECT_EQ(code, kErrTooManyOpenFiles);
  EXPECT_EQ(f.Mode, TFileMode::Closed);
}

}  // namespace

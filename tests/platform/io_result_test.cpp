/*
 * Checks how a pending I/O error code is stored, read back and turned into a program stop.
 * SetIOError leaves a code in InOutRes, IOResult hands it over and clears it, and CheckIO ends the
 * run while one is pending; ExpectExit catches that end as a TProgramExit holding the code and the
 * report. Separate cases cover the report's tie to its call site and the mapping from errno.
 */
#include "platform/io_result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "support/console_fixture.h"
#include "support/report_check.h"

namespace {

class IOResultTest : public ConsoleTest {};

// The defaults are evaluated where the helper is called, so a report carries the caller's file and
// line, not this function's.
std::string ReportFromHere(int code, const char* file = __builtin_FILE(),
                           unsigned line = __builtin_LINE()) {
  return RunErrorReport(code, file, line);
}

TEST_F(IOResultTest, ReportFormat) {
  EXPECT_TRUE(IsRunErrorReport(ReportFromHere(106), 106)) << ReportFromHere(106);
  EXPECT_TRUE(IsRunErrorReport(ReportFromHere(2), 2)) << ReportFromHere(2);
}

TEST_F(IOResultTest, SameSiteSameLocationOtherSiteOther) {
  std::string reports[2];
  // One call site run twice gives one line number; the call below must stay on a line of its own
  // to give another.
  for (std::string& r : reports) r = ReportFromHere(101);
  std::string other = ReportFromHere(101);
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0], other);
}

TEST_F(IOResultTest, CheckIOStopsWithThePendingCode) {
  SetIOError(kErrNumberSyntax);
  TProgramExit e = ExpectExit([] { CheckIO(); });
  EXPECT_EQ(e.Code, 106);
  EXPECT_TRUE(IsRunErrorReport(e.Report, 106)) << e.Report;
}

TEST_F(IOResultTest, CheckIOGoesOnWithoutAnError) {
  CheckIO();  // would throw TProgramExit and fail the test
  SetIOError(0);
  CheckIO();
  // InOutRes is read directly because IOResult would clear what is being checked.
  EXPECT_EQ(InOutRes, 0);
}

TEST_F(IOResultTest, IOResultReturnsAndClears) {
  SetIOError(kErrFileNotFound);
  SetIOError(0);  // leaves the code as it is
  EXPECT_EQ(IOResult(), kErrFileNotFound);
  EXPECT_EQ(IOResult(), 0);
}

TEST(IOErrorFromErrno, HostCodes) {
  struct TCase {
    int Err, Code;
  };
  const TCase cases[] = {
      {0, 0},      {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},
      {ENFILE, 4}, {EACCES, 5},   {EPERM, 5},   {EISDIR, 5},       {EEXIST, 5},
      {EROFS, 5},  {ENOSPC, 101}, {EFBIG, 101}, {EDQUOT, 101},
  };
  for (const TCase& c : cases) EXPECT_EQ(IOErrorFromErrno(c.Err), c.Code) << "errno " << c.Err;
}

}  // namespace

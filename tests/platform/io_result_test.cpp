#include "platform/io_result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <regex>
#include <string>

#include "support/console_fixture.h"

namespace {

class IOResultTest : public ConsoleTest {};

bool IsReport(const std::string& text, int code) {
  char head[32];
  std::snprintf(head, sizeof head, "Runtime error %03d at ", code);
  return std::regex_match(text, std::regex(std::string(head) + "[0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
}

std::string ReportFromHere(int code, std::source_location where = std::source_location::current()) {
  return RunErrorReport(code, where);
}

TEST_F(IOResultTest, ReportFormat) {
  EXPECT_TRUE(IsReport(ReportFromHere(106), 106)) << ReportFromHere(106);
  EXPECT_TRUE(IsReport(ReportFromHere(2), 2)) << ReportFromHere(2);
}

TEST_F(IOResultTest, SameSiteSameLocationOtherSiteOther) {
  std::string reports[2];
  for (std::string& r : reports) r = ReportFromHere(101);
  std::string other = ReportFromHere(101);
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0], other);
}

TEST_F(IOResultTest, CheckIOStopsWithThePendingCode) {
  SetIOError(kErrNumberSyntax);
  TProgramExit e = ExpectExit([] { CheckIO(); });
  EXPECT_EQ(e.Code, 106);
  EXPECT_TRUE(IsReport(e.Report, 106)) << e.Report;
}

TEST_F(IOResultTest, CheckIOGoesOnWithoutAnError) {
  CheckIO();  // would throw TProgramExit and fail the test
  SetIOError(0);
  CheckIO();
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

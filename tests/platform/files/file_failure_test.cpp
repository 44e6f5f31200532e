// Where a failure happened: every failure of a text or record file keeps
// the file's bound name, the operation and the host's reason beside the
// pending code, so that a message can name them without guessing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/text/cp852.h"
#include "support/console_fixture.h"

namespace {

// Runs a table of failing operations in order and checks, after each, the code that IOResult
// returns and the name, operation and host error kept in IOFailure. The cases share one text file
// and one record file, so a case can depend on what an earlier one left assigned or open. Host
// errors are errno values, and 0 is expected where the host itself reported nothing, as with a
// file that is not open.
class FileFailureTest : public ConsoleTest {};

TEST_F(FileFailureTest, EachFailureKeepsItsFileOperationAndReason) {
  std::filesystem::create_directory("mappa.dat");
  WriteFileBytes("van.dat", "x\r\n");
  struct TCase {
    const char* What;
    std::function<void()> Fail;
    int Code;
    std::string Name;  // code page 852
    TIOOperation Operation;
    int HostError;
  };
  // Static, so that the lambdas can use them without a capture. Their state carries over: the two
  // closed-file cases expect van.dat because the case before them assigned that name and failed to
  // create it. Reordering the table breaks them.
  static TTextFile file;
  static TRecordFile records;
  const TCase kCases[] = {
      {"opening a missing file",
       [] {
         Assign(file, Cp852("hiányzó.dat"));
         Reset(file);
       },
       kErrFileNotFound, std::string(Cp852("hiányzó.dat")), TIOOperation::Opening, ENOENT},
      {"opening a folder",
       [] {
         Assign(file, "mappa.dat");
         Reset(file);
       },
       kErrAccessDenied, "mappa.dat", TIOOperation::Opening, EISDIR},
      {"creating over a file",
       [] {
         Assign(file, "van.dat");
         CreateNew(file);
       },
       kErrAccessDenied, "van.dat", TIOOperation::Creating, EEXIST},
      {"writing a closed file", [] { WriteLine(file, "x"); }, kErrFileNotOpen, "van.dat",
       TIOOperation::Writing, 0},
      {"closing a closed file", [] { Close(file); }, kErrFileNotOpen, "van.dat",
       TIOOperation::Closing, 0},
      {"writing past the file size limit",
       [] {
         Assign(file, "nagy.dat");
         CreateNew(file);
         rlimit old{};
         getrlimit(RLIMIT_FSIZE, &old);
         // Only the soft limit is lowered, which lets the old one be restored. A line takes 32
         // bytes with its CR LF, so 100 lines make 3200 bytes, well past 1024.
         rlimit low{1024, old.rlim_max};
         setrlimit(RLIMIT_FSIZE, &low);
         for (int i = 0; i < 100 && InOutRes == 0; ++i) WriteLine(file, std::string(30, 'n'));
         // Restored before Close, so the expected failure has to come from the loop.
         setrlimit(RLIMIT_FSIZE, &old);
         Close(file);
       },
       kErrDiskWrite, "nagy.dat", TIOOperation::Writing, EFBIG},
      {"creating the scratch file in a missing folder",
       [] {
         AssignRecord(records, "nincs/_munka_.dat");
         RewriteRecord(records, 41);
       },
       kErrPathNotFound, "nincs/_munka_.dat", TIOOperation::Creating, ENOENT},
      {"a record read that comes short",
       [] {
         AssignRecord(records, "_munka_.dat");
         RewriteRecord(records, 41);
         char record[41] = {};
         WriteRecord(records, record);
         // Record 1 starts just past the only record written, so the read finds no bytes.
         SeekRecord(records, 1);
         ReadRecord(records, record);
       },
       kErrReadPastEnd, "_munka_.dat", TIOOperation::Reading, 0},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    c.Fail();
    EXPECT_EQ(IOResult(), c.Code);
    // Kept after the code is taken, until the next failure.
    EXPECT_EQ(std::string(IOFailure.Name, static_cast<size_t>(IOFailure.NameLen)), c.Name);
    EXPECT_EQ(IOFailure.Operation, c.Operation);
    EXPECT_EQ(IOFailure.HostError, c.HostError);
  }
  // The last case leaves this file open, and a static object would carry it beyond the test.
  CloseRecord(records);
  IOResult();
}

}  // namespace

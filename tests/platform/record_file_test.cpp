/*
 * Drives a record file through its life: assign a name, create it with a record size, seek, read,
 * write, count, close and erase. Operations report failure through the shared pending code, so the
 * tests call IOResult after a step to learn its outcome and to clear it for the next. File
 * contents are compared on disk only after CloseRecord. The fixture's Work file is the one used
 * throughout.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/io_result.h"
#include "support/console_fixture.h"

namespace {

constexpr int kSize = 41;
using TRecord = std::array<char, kSize>;

TRecord Record(char fill) {
  TRecord r;
  r.fill(fill);
  return r;
}

class RecordFileTest : public ConsoleTest {
 protected:
  // IOResult confirms the creation. A failed ASSERT here leaves only this helper, and the test
  // body still goes on.
  void Create(const char* name = "_munka_.dat") {
    AssignRecord(Work, name);
    RewriteRecord(Work, kSize);
    ASSERT_EQ(IOResult(), 0);
  }
  // The '?' fill keeps a read that delivers nothing from passing for an expected record. The
  // pending code is left for the caller to check, and a successful read leaves the position at n +
  // 1.
  TRecord ReadAt(int64_t n) {
    TRecord r = Record('?');
    SeekRecord(Work, n);
    ReadRecord(Work, r.data());
    return r;
  }
  TRecordFile Work;
};

TEST_F(RecordFileTest, PositionedReadsAndWrites) {
  Create();
  EXPECT_EQ(RecordCount(Work), 0);
  for (char c : {'a', 'b', 'c'}) WriteRecord(Work, Record(c).data());  // appends in turn
  EXPECT_EQ(RecordCount(Work), 3);
  EXPECT_EQ(ReadAt(1), Record('b'));
  TRecord next;
  ReadRecord(Work, next.data());  // the position moved on by one record
  EXPECT_EQ(next, Record('c'));
  // The two reads above left the position at 3, the end, so without this seek the write would
  // append instead of replacing 'b'.
  SeekRecord(Work, 1);
  WriteRecord(Work, Record('X').data());
  EXPECT_EQ(ReadAt(0), Record('a'));
  EXPECT_EQ(ReadAt(1), Record('X'));
  EXPECT_EQ(ReadAt(2), Record('c'));
  EXPECT_EQ(IOResult(), 0);
  CloseRecord(Work);
  EXPECT_EQ(ReadFile("_munka_.dat"),
            std::string(41, 'a') + std::string(41, 'X') + std::string(41, 'c'));
}

TEST_F(RecordFileTest, ShortReadIs100AndWritingPastTheEndExtends) {
  Create();
  WriteRecord(Work, Record('a').data());
  // The file holds only record 0, so position 1 is exactly its end.
  ReadAt(1);
  EXPECT_EQ(IOResult(), kErrReadPastEnd);
  SeekRecord(Work, 3);  // no check against the size
  WriteRecord(Work, Record('d').data());
  EXPECT_EQ(IOResult(), 0);
  // Writing record 3 makes the count 4 although records 1 and 2 were never written: the file is 4
  // * 41 = 164 bytes long. What the gap holds is not checked.
  EXPECT_EQ(RecordCount(Work), 4);
  EXPECT_EQ(ReadAt(3), Record('d'));
  CloseRecord(Work);
  EXPECT_EQ(std::filesystem::file_size("_munka_.dat"), 4u * kSize);
}

TEST_F(RecordFileTest, CreationEmptiesAnExistingFile) {
  WriteFileBytes("_munka_.dat", std::string(5 * kSize, 'o'));
  Create();
  EXPECT_EQ(RecordCount(Work), 0);
  // The size is taken while the file is still open, so it is the creation that emptied it, not the
  // close.
  EXPECT_EQ(std::filesystem::file_size("_munka_.dat"), 0u);
}

// Many records span several windows of the file: writes and reads in any
// order, back and forth across window borders, see each other's records.
TEST_F(RecordFileTest, RecordsAcrossWindowBorders) {
  Create();
  constexpr int kRecords = 5000;  // about three windows
  // Gives printable characters from '!' to 'z', repeating after 90 records. Neighbours differ, so
  // a read that is off by one record shows: 1598 % 90 = 68 gives 'e', and record 1599 gives 'f'.
  auto fill = [](int n) { return static_cast<char>('!' + n % 90); };
  for (int n = 0; n < kRecords; ++n) WriteRecord(Work, Record(fill(n)).data());
  for (int n : {4999, 0, 1598, 1599, 1600, 3197, 42}) EXPECT_EQ(ReadAt(n), Record(fill(n))) << n;
  SeekRecord(Work, 1599);  // a record that straddles the first border
  WriteRecord(Work, Record('#').data());
  SeekRecord(Work, 10);  // and one behind the window
  WriteRecord(Work, Record('$').data());
  EXPECT_EQ(ReadAt(1599), Record('#'));
  EXPECT_EQ(ReadAt(10), Record('$'));
  EXPECT_EQ(RecordCount(Work), kRecords);
  // The last record is kRecords - 1, so this read starts at the end of the file.
  ReadAt(kRecords);
  EXPECT_EQ(IOResult(), kErrReadPastEnd);
  CloseRecord(Work);
  EXPECT_EQ(IOResult(), 0);
  std::string bytes = ReadFile("_munka_.dat");
  // This has to be an ASSERT: with a shorter file, substr below could start past the end and
  // throw.
  ASSERT_EQ(bytes.size(), size_t{kRecords} * kSize);
  for (int n = 0; n < kRecords; ++n) {
    char expected = n == 1599 ? '#' : n == 10 ? '$' : fill(n);
    ASSERT_EQ(bytes.substr(size_t(n) * kSize, kSize), std::string(kSize, expected)) << n;
  }
}

TEST_F(RecordFileTest, CountIgnoresAPartialLastRecord) {
  Create();
  for (char c : {'a', 'b', 'c'}) WriteRecord(Work, Record(c).data());
  EXPECT_EQ(RecordCount(Work), 3);  // puts the records to the file
  // Cuts the file to 92 bytes through its descriptor: two whole records and 10 bytes of the third.
  // 92 / 41 rounds down to 2, and reading record 2 finds only those 10 bytes, which is a short
  // read.
  ASSERT_EQ(ftruncate(Work.Fd, 2 * kSize + 10), 0);
  EXPECT_EQ(RecordCount(Work), 2);
  ReadAt(2);
  EXPECT_EQ(IOResult(), kErrReadPastEnd);
}

TEST_F(RecordFileTest, ASymbolicLinkIsReplacedNeverWrittenThrough) {
  WriteFileBytes("precious.dat", "keep me");
  ASSERT_EQ(symlink("precious.dat", "_munka_.dat"), 0);
  Create();
  WriteRecord(Work, Record('w').data());
  CloseRecord(Work);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(ReadFile("precious.dat"), "keep me");
  // is_symlink looks at the name itself, not its target, so this shows that an ordinary file took
  // the link's place.
  EXPECT_FALSE(std::filesystem::is_symlink("_munka_.dat"));
  EXPECT_EQ(ReadFile("_munka_.dat"), std::string(kSize, 'w'));
}

TEST_F(RecordFileTest, OperationsOnAFileNotOpen) {
  // The file gets a name but is never created, so each operation below meets a closed file.
  AssignRecord(Work, "_munka_.dat");
  TRecord r = Record('r');
  struct TCase {
    const char* What;
    void (*Op)(TRecordFile&, TRecord&);
  };
  const TCase cases[] = {
      {"seek", [](TRecordFile& f, TRecord&) { SeekRecord(f, 0); }},
      {"read", [](TRecordFile& f, TRecord& r) { ReadRecord(f, r.data()); }},
      {"write", [](TRecordFile& f, TRecord& r) { WriteRecord(f, r.data()); }},
      {"count", [](TRecordFile& f, TRecord&) { RecordCount(f); }},
      {"close", [](TRecordFile& f, TRecord&) { CloseRecord(f); }},
  };
  for (const TCase& c : cases) {
    c.Op(Work, r);
    // IOResult also clears the code, so each operation has to raise the error anew.
    EXPECT_EQ(IOResult(), kErrFileNotOpen) << c.What;
  }
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
}

TEST_F(RecordFileTest, EraseRemovesAndAFailedEraseLeavesTheOsCode) {
  Create();
  CloseRecord(Work);
  EraseRecordFile(Work);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
  EraseRecordFile(Work);
  EXPECT_EQ(IOResult(), kErrFileNotFound);
  AssignRecord(Work, "nofolder/_munka_.dat");
  RewriteRecord(Work, kSize);
  EXPECT_EQ(IOResult(), kErrPathNotFound);
  // A failed creation leaves no descriptor behind, and the file still counts as closed.
  EXPECT_EQ(Work.Fd, -1);
}

TEST_F(RecordFileTest, RecordOperationsActWhileAnErrorIsPending) {
  SetIOError(kErrNumberSyntax);
  AssignRecord(Work, "_munka_.dat");
  RewriteRecord(Work, kSize);
  // The descriptor is checked instead of IOResult, which would consume the pending code this test
  // has to keep. Create() is not used for the same reason.
  ASSERT_GE(Work.Fd, 0);
  WriteRecord(Work, Record('e').data());
  EXPECT_EQ(RecordCount(Work), 1);
  EXPECT_EQ(ReadAt(0), Record('e'));
  CloseRecord(Work);
  EXPECT_EQ(Work.Fd, -1);
  EraseRecordFile(Work);
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
  // The first error outlives the successful operations after it: none of them resets the code.
  EXPECT_EQ(IOResult(), kErrNumberSyntax);
}

}  // namespace

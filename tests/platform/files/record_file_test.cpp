#include "platform/files/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/process/io_result.h"
#include "platform/run/run.h"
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
  void Create(const char* name = "_munka_.dat") {
    AssignRecord(Work, name);
    RewriteRecord(Work, kSize);
    ASSERT_EQ(IOResult(), 0);
  }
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
  ReadAt(1);
  EXPECT_EQ(IOResult(), kErrReadPastEnd);
  SeekRecord(Work, 3);  // no check against the size
  WriteRecord(Work, Record('d').data());
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(RecordCount(Work), 4);
  EXPECT_EQ(ReadAt(3), Record('d'));
  CloseRecord(Work);
  EXPECT_EQ(std::filesystem::file_size("_munka_.dat"), 4u * kSize);
}

TEST_F(RecordFileTest, CreationEmptiesAnExistingFile) {
  WriteFileBytes("_munka_.dat", std::string(5 * kSize, 'o'));
  Create();
  EXPECT_EQ(RecordCount(Work), 0);
  EXPECT_EQ(std::filesystem::file_size("_munka_.dat"), 0u);
}

// Many records span several windows of the file: writes and reads in any
// order, back and forth across window borders, see each other's records.
TEST_F(RecordFileTest, RecordsAcrossWindowBorders) {
  Create();
  constexpr int kRecords = 5000;  // about three windows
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
  ReadAt(kRecords);
  EXPECT_EQ(IOResult(), kErrReadPastEnd);
  CloseRecord(Work);
  EXPECT_EQ(IOResult(), 0);
  std::string bytes = ReadFile("_munka_.dat");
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
  EXPECT_FALSE(std::filesystem::is_symlink("_munka_.dat"));
  EXPECT_EQ(ReadFile("_munka_.dat"), std::string(kSize, 'w'));
}

TEST_F(RecordFileTest, OperationsOnAFileNotOpen) {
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
  EraseRecordFile(Work);  // already gone: nothing to do
  EXPECT_EQ(IOResult(), 0);
  std::filesystem::create_directory("locked");
  AssignRecord(Work, "locked/_munka_.dat");
  RewriteRecord(Work, kSize);
  ASSERT_EQ(IOResult(), 0);
  CloseRecord(Work);
  chmod("locked", 0555);
  EraseRecordFile(Work);
  int code = IOResult();
  chmod("locked", 0755);
  if (geteuid() != 0) {  // root may delete anyway
    EXPECT_EQ(code, kErrAccessDenied);
  }
  AssignRecord(Work, "nofolder/_munka_.dat");
  RewriteRecord(Work, kSize);
  EXPECT_EQ(IOResult(), kErrPathNotFound);
  EXPECT_EQ(Work.Fd, -1);
}

// Two runs in one folder: the second replaces the first one's file under the
// same name. Each reads its own records through its own descriptor, the
// first's delete leaves the second's file alone, and the second's removes it.
TEST_F(RecordFileTest, EachFileOfTheSameNameIsDeletedOnlyByItsOwner) {
  for (bool firstEndsFirst : {true, false}) {
    SCOPED_TRACE(firstEndsFirst ? "the first run ends first" : "the second run ends first");
    TRecordFile first, second;
    AssignRecord(first, "_munka_.dat");
    RewriteRecord(first, kSize);
    WriteRecord(first, Record('1').data());
    EXPECT_EQ(RecordCount(first), 1);
    AssignRecord(second, "_munka_.dat");
    RewriteRecord(second, kSize);
    WriteRecord(second, Record('2').data());
    EXPECT_EQ(RecordCount(second), 1);
    ASSERT_EQ(IOResult(), 0);
    TRecordFile& early = firstEndsFirst ? first : second;
    TRecordFile& late = firstEndsFirst ? second : first;
    CloseRecord(early);
    EraseRecordFile(early);
    EXPECT_EQ(IOResult(), 0);
    EXPECT_EQ(std::filesystem::exists("_munka_.dat"), firstEndsFirst);
    TRecord r = Record('?');
    SeekRecord(late, 0);
    ReadRecord(late, r.data());
    EXPECT_EQ(r, Record(firstEndsFirst ? '2' : '1'));
    CloseRecord(late);
    EraseRecordFile(late);
    EXPECT_EQ(IOResult(), 0);
    EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
  }
}

// A run-time error stop while the file is in use deletes it (the key check
// adds it to the run's give-backs so), unless another run has put its own
// file under the name; once erased and withdrawn, a stop leaves the name
// alone.
TEST_F(RecordFileTest, AnErrorStopDeletesTheFileItWasArmedFor) {
  struct TCase {
    const char* What;
    bool Replaced;  // another run's file under the name at the stop
    bool Erased;    // erased (and a new file of the name made) before the stop
    bool Remains;
  };
  const TCase cases[] = {
      {"the run's own file", false, false, false},
      {"another run's file under the name", true, false, true},
      {"a file made after the erase", false, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Create();
    int removal = AddFileRemoval(TGiveBackKind::ScratchFile, HostName(Work.Name), Work.Identity);
    ASSERT_GE(removal, 0);
    TRecordFile other;
    if (c.Replaced || c.Erased) {
      if (c.Erased) {
        EraseRecordFile(Work);
        WithdrawGiveBack(removal);
      }
      AssignRecord(other, "_munka_.dat");
      RewriteRecord(other, kSize);
    }
    TProgramExit end = ExpectExit([] { RunError(kErrOutOfMemory, "x.cpp", 1); });
    EXPECT_EQ(end.Code, kErrOutOfMemory);
    EXPECT_EQ(std::filesystem::exists("_munka_.dat"), c.Remains);
    CloseRecord(Work);
    std::filesystem::remove("_munka_.dat");
    InOutRes = 0;
  }
}

TEST_F(RecordFileTest, RecordOperationsActWhileAnErrorIsPending) {
  SetIOFailure(kErrNumberSyntax, {}, TIOOperation::None);
  AssignRecord(Work, "_munka_.dat");
  RewriteRecord(Work, kSize);
  ASSERT_GE(Work.Fd, 0);
  WriteRecord(Work, Record('e').data());
  EXPECT_EQ(RecordCount(Work), 1);
  EXPECT_EQ(ReadAt(0), Record('e'));
  CloseRecord(Work);
  EXPECT_EQ(Work.Fd, -1);
  EraseRecordFile(Work);
  EXPECT_FALSE(std::filesystem::exists("_munka_.dat"));
  EXPECT_EQ(IOResult(), kErrNumberSyntax);
}

}  // namespace

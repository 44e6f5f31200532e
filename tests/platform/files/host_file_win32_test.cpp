// The Windows files of the platform, on a temporary folder: what the system
// answers, and how the text and record files take it. Windows only.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/files/file_names.h"
#include "platform/files/host_file.h"
#include "platform/files/new_file_check.h"
#include "platform/files/own_file.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "support/console_fixture.h"

namespace fs = std::filesystem;

namespace {

// Exercises the host file calls directly and then through text and record files, against real
// files in the test's folder. The cases cover how Windows treats letter case, both slashes, device
// names and files deleted while open, and which error codes and identities come out of that. Each
// test makes the files it needs, and several compare the folder or the file's bytes afterwards to
// show that a refused or skipped operation changed nothing.
class HostFileTest : public ConsoleTest {};

TEST_F(HostFileTest, ANewFileIsNeverOverwrittenInAnyLetterCase) {
  WriteFileBytes("alap.dat", "old\r\n");
  for (const char* name : {"alap.dat", "ALAP.dat", "Alap.DAT"}) {
    EXPECT_EQ(OpenHostFile(name, THostOpen::CreateNew), -1) << name;
    // Read straight after the failed open, before another system call can replace it.
    int err = LastHostError();
    EXPECT_TRUE(IsExistsError(err)) << name << ": " << err;
    EXPECT_EQ(OpenFailureCode(name, err, THostOpen::CreateNew), kErrAccessDenied) << name;
    EXPECT_EQ(ProbeNewFile(name), TNewFileVerdict::Exists) << name;
  }
  EXPECT_EQ(ReadFile("alap.dat"), "old\r\n");
}

TEST_F(HostFileTest, MissingFilesAndFoldersAreTheirOwnCodes) {
  // A missing last part gives file not found, a missing folder gives path not found, whichever
  // slash separates them and whether the file is to be read or created.
  const struct {
    const char* Name;
    THostOpen How;
    int Code;
  } cases[] = {
      {"nincs.dat", THostOpen::Read, kErrFileNotFound},
      {"nincs/x.dat", THostOpen::Read, kErrPathNotFound},
      {"nincs/x.dat", THostOpen::CreateNew, kErrPathNotFound},
      {"nincs\\x.dat", THostOpen::CreateNew, kErrPathNotFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenHostFile(c.Name, c.How), -1) << c.Name;
    EXPECT_EQ(OpenFailureCode(c.Name, LastHostError(), c.How), c.Code) << c.Name;
  }
}

TEST_F(HostFileTest, RefusedNamesAreAnInvalidNameAndMakeNoFile) {
  // The first three are device names, which Windows can reserve even with an extension; the others
  // hold characters it forbids in file names.
  for (const char* name : {"nul.dat", "CON.dat", "com1.dat", "a?b.dat", "a|b.dat"}) {
    for (THostOpen how : {THostOpen::Read, THostOpen::CreateNew, THostOpen::CreateRecord}) {
      EXPECT_EQ(OpenHostFile(name, how), -1) << name;
      // 123 is the Windows code ERROR_INVALID_NAME.
      EXPECT_EQ(LastHostError(), 123) << name;
    }
    EXPECT_EQ(ProbeNewFile(name), TNewFileVerdict::BadName) << name;
  }
  EXPECT_TRUE(fs::is_empty(Folder));
}

TEST_F(HostFileTest, BytesAreWrittenAndReadAsTheyAre) {
  TTextFile f;
  Assign(f, "sorok.dat");
  CreateNew(f);
  WriteLine(f, "egy");
  WriteLine(f, std::string("k\xA0t\n", 4));
  Close(f);
  ASSERT_EQ(IOResult(), 0);
  // The lone line feed inside the second line must stay one byte: 3 + 2 for the first line and 4 +
  // 2 for the second make 11.
  EXPECT_EQ(ReadFile("sorok.dat"), std::string("egy\r\nk\xA0t\n\r\n", 11));
  Reset(f);
  char line[16];
  EXPECT_EQ(std::string(line, ReadLine(f, line, sizeof line)), "egy");
  // A line feed without a carriage return before it does not end the line, so all four bytes come
  // back.
  EXPECT_EQ(std::string(line, ReadLine(f, line, sizeof line)), std::string("k\xA0t\n", 4));
  EXPECT_TRUE(Eof(f));
  Close(f);
  EXPECT_EQ(IOResult(), 0);
}

TEST_F(HostFileTest, TheIdentityIsTheFileWhateverTheName) {
  WriteFileBytes("egy.dat", "1");
  WriteFileBytes("ketto.dat", "2");
  EXPECT_TRUE(NameTheSameFile("egy.dat", "EGY.DAT"));
  EXPECT_TRUE(NameTheSameFile("egy.dat", ".\\egy.dat"));
  EXPECT_TRUE(NameTheSameFile("egy.dat", (Folder / "egy.dat").string()));
  EXPECT_FALSE(NameTheSameFile("egy.dat", "ketto.dat"));
  EXPECT_FALSE(NameTheSameFile("egy.dat", "nincs.dat"));
  // None of these files exists, so the identity has to work for a name that is still to be
  // created.
  TNewFileIdentity lower, upper, other;
  ASSERT_TRUE(IdentifyNewFile("uj.dat", lower));
  ASSERT_TRUE(IdentifyNewFile(".\\UJ.DAT", upper));
  ASSERT_TRUE(IdentifyNewFile("uj2.dat", other));
  EXPECT_EQ(lower, upper) << "one file in any letter case";
  EXPECT_FALSE(lower == other);
  EXPECT_TRUE(NamesFileInCurrentFolder(".\\_MUNKA_.dat", "_munka_.dat"));
  EXPECT_TRUE(NamesFileInCurrentFolder(Folder.string() + "\\_munka_.dat", "_munka_.dat"));
}

TEST_F(HostFileTest, AStopRemovesItsOwnFileOnlyWhileItIsThere) {
  WriteFileBytes("sajat.dat", "x");
  TFileIdentity identity;
  TOwnFile own;
  ASSERT_TRUE(IdentifyNamedFile("sajat.dat", identity));
  ASSERT_TRUE(NoteOwnFile(own, "sajat.dat", identity));
  // Another file under the name now (the first one kept, so that the new
  // one cannot have its file index): it stays.
  fs::rename("sajat.dat", "regi.dat");
  WriteFileBytes("sajat.dat", "masik");
  // Leaving a stranger's file in place counts as success, so the result alone does not tell
  // whether anything was deleted.
  EXPECT_TRUE(RemoveOwnFile(own));
  EXPECT_EQ(ReadFile("sajat.dat"), "masik");
  // Its own file, open as the run holds it, goes.
  ASSERT_TRUE(IdentifyName("sajat.dat", identity));
  ASSERT_TRUE(NoteOwnFile(own, "sajat.dat", identity));
  // Held open across the removal, which must succeed despite the open descriptor.
  int fd = OpenHostFile("sajat.dat", THostOpen::Read);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(RemoveOwnFile(own));
  // Closed before the check, because Windows can keep a deleted file's name until its last handle
  // is closed.
  CloseHostFile(fd);
  EXPECT_FALSE(fs::exists("sajat.dat"));
  EXPECT_TRUE(RemoveOwnFile(own)) << "a name already gone";
}

TEST_F(HostFileTest, TheScratchFileIsReplacedAndRemoved) {
  WriteFileBytes("_munka_.dat", "a file of another run");
  TRecordFile work;
  AssignRecord(work, "_munka_.dat");
  RewriteRecord(work, 4);
  ASSERT_EQ(IOResult(), 0);
  EXPECT_TRUE(work.Identity.Known());
  // Exactly the record size of 4 is given, so the literal's closing zero is not part of the
  // record.
  WriteRecord(work, "abcd");
  WriteRecord(work, "efgh");
  EXPECT_EQ(RecordCount(work), 2);
  // Record numbers start at 0, so this is the second record, bytes 4 to 7.
  SeekRecord(work, 1);
  char record[4];
  ReadRecord(work, record);
  EXPECT_EQ(std::string(record, 4), "efgh");
  CloseRecord(work);
  EraseRecordFile(work);
  EXPECT_EQ(IOResult(), 0);
  EXPECT_FALSE(fs::exists("_munka_.dat"));
}

TEST_F(HostFileTest, LargeBlocksWhileTheDiskShowsRoom) {
  int fd = OpenHostFile("nagy.dat", THostOpen::CreateNew);
  ASSERT_GE(fd, 0);
  // The temporary folder's disk has more than a block and the margin; no
  // disk has 2^62 bytes.
  EXPECT_TRUE(MakeRoomAhead(fd, 0, 64 * 1024));
  EXPECT_FALSE(MakeRoomAhead(fd, 0, int64_t{1} << 62));
  // A yes from MakeRoomAhead must not change the file's length.
  EXPECT_EQ(HostFileSize(fd), 0) << "nothing is reserved";
  CloseHostFile(fd);
}

}  // namespace

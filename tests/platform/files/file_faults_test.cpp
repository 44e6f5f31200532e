// Writes that come short on a real file system: a full disk (a tiny tmpfs in
// a private mount namespace) and a file size limit. Each run happens in a
// child process that ends through the program's own error stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/report_output.h"
#include "platform/run/run.h"
#include "support/child_process.h"
#include "support/console_fixture.h"
#include "support/descriptors.h"
#include "support/mount_namespace.h"
#include "support/report_check.h"

namespace {

constexpr int kMaxLines = 100000;

// Line i of what the writer writes; lines differ in length and content so
// that a wrong or shifted block shows.
std::string LineText(int i) {
  return "Sor " + std::to_string(i) + " " + std::string(i % 37, 'x');
}

std::string Stream(size_t bytes) {
  std::string s;
  for (int i = 0; s.size() < bytes; ++i) s += LineText(i) + "\r\n";
  s.resize(bytes);
  return s;
}

// Writes lines, testing each write as the program does, until the error stop
// ends the process (a run's own last act: report on fd 1, then _exit).
[[noreturn]] void WriteUntilStopped(const char* name) {
  BeginRun({});
  TTextFile f;
  Assign(f, name);
  CreateNew(f);
  CheckIO();
  for (int i = 0; i < kMaxLines; ++i) {
    WriteLine(f, LineText(i));
    CheckIO();
  }
  Close(f);
  CheckIO();
  _exit(0);
}

std::string FileBytes(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return {};
  std::string s = ReadAll(fd);
  close(fd);
  return s;
}

class FileFaultTest : public ConsoleTest {};

TEST_F(FileFaultTest, FullDiskStopsWith101AndKeepsAPrefix) {
  std::filesystem::create_directory("mnt");
  std::string mountPoint = (Folder / "mnt").string();
  TChildEnd end = RunChild([&](int noteFd) {
    std::string why = EnterPrivateMountNamespace();
    if (why.empty() && mount("tablagen", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
      why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    if (!why.empty()) {
      WriteAll(noteFd, "skip " + why);
      return;
    }
    pid_t writer = fork();
    if (writer == 0) {
      if (chdir(mountPoint.c_str()) != 0) _exit(99);
      WriteUntilStopped("full.dat");
    }
    TChildEnd w = WaitChild(writer);
    std::string content = FileBytes(mountPoint + "/full.dat");
    bool prefix = !content.empty() && content == Stream(content.size());
    WriteAll(noteFd, "ran " + std::to_string(w.Exited) + " " + std::to_string(w.Code) + " " +
                         std::to_string(w.Signal) + " " + std::to_string(content.size()) + " " +
                         std::to_string(prefix));
  });
  ASSERT_TRUE(end.Exited && end.Code == 0) << "the namespace child failed";
  if (end.Note.rfind("skip ", 0) == 0)
    GTEST_SKIP() << "no full-disk test here: " << end.Note.substr(5);
  int exited = 0, code = 0, signal = 0, prefix = 0;
  long long size = 0;
  ASSERT_EQ(std::sscanf(end.Note.c_str(), "ran %d %d %d %lld %d", &exited, &code, &signal, &size,
                        &prefix),
            5)
      << end.Note;
  EXPECT_TRUE(exited) << "ended by signal " << signal;
  EXPECT_EQ(code, 101);
  EXPECT_TRUE(IsRunErrorReport(end.Out, 101)) << end.Out;
  EXPECT_TRUE(prefix) << "the file is not a prefix of what was written (" << size << " bytes)";
  EXPECT_LE(size, 64 * 1024);
}

TEST_F(FileFaultTest, FileSizeLimitIsAShortWriteNotAKill) {
  // 1000: the last write gets part of its block; 1024: the limit falls on a
  // block boundary, so the next write gets EFBIG (and SIGXFSZ).
  for (rlim_t limit : {rlim_t{1000}, rlim_t{1024}}) {
    const std::string name = "limited" + std::to_string(limit) + ".dat";
    TChildEnd end = RunChild([&](int) {
      signal(SIGXFSZ, SIG_DFL);  // the file services must ignore it themselves
      rlimit r{limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(98);
      WriteUntilStopped(name.c_str());
    });
    EXPECT_TRUE(end.Exited) << "limit " << limit << ": ended by signal " << end.Signal;
    EXPECT_EQ(end.Code, 101) << "limit " << limit;
    EXPECT_TRUE(IsRunErrorReport(end.Out, 101)) << "limit " << limit << ": " << end.Out;
    std::string content = ReadFile(name);
    EXPECT_EQ(content.size(), limit);
    EXPECT_EQ(content, Stream(content.size())) << "limit " << limit;
  }
}

TEST_F(FileFaultTest, RecordWritePastTheSizeLimitIs101) {
  TChildEnd end = RunChild([](int) {
    signal(SIGXFSZ, SIG_DFL);
    rlimit r{100, 100};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(98);
    BeginRun({});
    TRecordFile work;
    AssignRecord(work, "_munka_.dat");
    RewriteRecord(work, 41);
    CheckIO();
    char record[41] = {};
    SeekRecord(work, 3);  // bytes 123..163, all past the limit
    WriteRecord(work, record);
    CheckIO();          // the record waits in the file's window
    RecordCount(work);  // which is put to the file here
    CheckIO();
    _exit(0);
  });
  EXPECT_TRUE(end.Exited) << "ended by signal " << end.Signal;
  EXPECT_EQ(end.Code, 101);
  EXPECT_TRUE(IsRunErrorReport(end.Out, 101)) << end.Out;
}

}  // namespace

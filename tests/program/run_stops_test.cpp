// Every kind of stop of both front ends and what it gives back: one row per
// stop that exists (a scripted refusal has no dialogue form, SIGINT in the
// dialogue is the break, the dialogue has no progress line), each run in a
// child process of its own on a terminal of its own (a pty), the dialogue
// on the real terminal adapter. A row's stop comes at a statement of the
// work drawn from a seed: the break key, a failed write, or a signal raised
// right after that unit of work (the crash is SIGABRT, a fault no sanitizer
// takes for itself). Each row checks the exit, each data file
// against the bytes the 128-byte writer would have (all of them when the
// stop writes out the held blocks, those on the disk when it may not), that
// no file keeps space reserved past its end, the scratch file, the progress
// line cleared, and the terminal's modes as they were. The rows run on a
// fresh tmpfs and on a fresh ext4 image. The seed is printed;
// TABLAGEN_RUN_STOPS_SEED=S repeats the draw of seed S.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_names.h"
#include "platform/process/report_output.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/terminal/terminal.h"
#include "program/command_line.h"
#include "program/main_sequence.h"
#include "program/messages.h"
#include "program/scripted_run.h"
#include "support/child_process.h"
#include "support/console_fixture.h"
#include "support/descriptors.h"
#include "support/mount_namespace.h"
#include "support/report_check.h"

namespace fs = std::filesystem;

namespace {

constexpr int kElements = 3000;
constexpr int kQueries = 6000;
constexpr long long kDiskBytes = 64ll << 20;

// ---- The rows ----

enum class TFront { Dialogue, Scripted };
// What makes the stop: nothing (the run ends by itself), the break key, a
// failed write, a signal, no terminal, a name refused.
enum class TCause { None, Break, Failure, Signal, NoTerminal, Refusal };
// What becomes of the blocks a data file holds at the stop: written out, so
// that it holds all the 128-byte writer would; or not, so that it holds
// what was on the disk.
enum class THeld { WrittenOut, OnDisk };

struct TRow {
  const char* Name;
  TFront Front;
  TCause Cause;
  int Sig;           // the signal raised (Signal), or 0
  int Code;          // the exit code, or -1 when the process ends by a signal
  int KilledBy;      // that signal, or 0
  THeld Held;        // at a stop inside the work
  bool ScratchLeft;  // a stop inside the key check leaves the scratch file
};

const TRow kRows[] = {
    // name, front end, cause, signal, code, killed by, held blocks, scratch left
    {"dialogue, normal end", TFront::Dialogue, TCause::None, 0, 0, 0, THeld::WrittenOut, false},
    {"dialogue, break (SIGINT)", TFront::Dialogue, TCause::Break, SIGINT, 255, 0, THeld::WrittenOut,
     true},
    {"dialogue, run-time error", TFront::Dialogue, TCause::Failure, 0, 101, 0, THeld::WrittenOut,
     false},
    {"dialogue, SIGTERM", TFront::Dialogue, TCause::Signal, SIGTERM, 128 + SIGTERM, 0,
     THeld::WrittenOut, true},
    {"dialogue, SIGHUP", TFront::Dialogue, TCause::Signal, SIGHUP, 128 + SIGHUP, 0,
     THeld::WrittenOut, true},
    {"dialogue, crash (SIGABRT)", TFront::Dialogue, TCause::Signal, SIGABRT, -1, SIGABRT,
     THeld::OnDisk, true},
    {"dialogue, failed start", TFront::Dialogue, TCause::NoTerminal, 0, 1, 0, THeld::OnDisk, false},
    {"scripted, normal end", TFront::Scripted, TCause::None, 0, 0, 0, THeld::WrittenOut, false},
    {"scripted, run-time error", TFront::Scripted, TCause::Failure, 0, 101, 0, THeld::WrittenOut,
     false},
    {"scripted, SIGTERM", TFront::Scripted, TCause::Signal, SIGTERM, -1, SIGTERM, THeld::OnDisk,
     false},
    {"scripted, SIGINT", TFront::Scripted, TCause::Signal, SIGINT, -1, SIGINT, THeld::OnDisk,
     false},
    {"scripted, SIGHUP", TFront::Scripted, TCause::Signal, SIGHUP, -1, SIGHUP, THeld::OnDisk,
     false},
    {"scripted, crash (SIGABRT)", TFront::Scripted, TCause::Signal, SIGABRT, -1, SIGABRT,
     THeld::OnDisk, false},
    {"scripted, refusal", TFront::Scripted, TCause::Refusal, 0, 1, 0, THeld::OnDisk, false},
};

// The data files in the order of the steps that write them; the key check
// (step 1) writes none.
const char* const kDataFiles[] = {"alap.dat", nullptr, "kereso.dat", "egyben.dat"};
constexpr int kSteps = 4;

int StepOf(TWorkUnit unit) {
  switch (unit) {
    case TWorkUnit::Elements:
      return 0;
    case TWorkUnit::ScratchRecords:
      return 1;
    case TWorkUnit::Keys:
      return 2;
    default:
      return 3;
  }
}

// ---- In the child: the work counted, the stop made at a unit of it ----

struct TChild {
  TWorkWatch Inner;  // the front end's own watch
  int64_t Units = 0;
  int64_t StopAt = 0;  // 0: never
  const TRow* Row = nullptr;
  int NoteFd = -1;
  bool Wrapped = false;
};
TChild gChild;

void Note(const std::string& line) {
  WriteAll(gChild.NoteFd, line + "\n");
}

// The 128-byte blocks handed to the disk so far, and those on it.
void NoteInjection() {
  int step = StepOf(Run.Progress.Unit);
  TTextFile* files[] = {&Run.BaseFile, nullptr, &Run.QueryFile, &Run.MergedFile};
  const TTextFile* f = files[step];
  long long written = f != nullptr ? f->Blocks.Written : 0;
  long long handed = f != nullptr ? written + static_cast<long long>(f->Blocks.HeldLen) : 0;
  Note("stop step " + std::to_string(step) + " written " + std::to_string(written) + " handed " +
       std::to_string(handed));
}

void Inject() {
  NoteInjection();
  switch (gChild.Row->Cause) {
    case TCause::Break:
    case TCause::Signal:
      raise(gChild.Row->Sig);
      break;
    case TCause::Failure:
      SetIOFailure(kErrDiskWrite, "injected", TIOOperation::Writing, ENOSPC);
      break;
    default:
      break;
  }
}

void CountPlanned(void* context, TWorkUnit unit, int64_t total) {
  Note("plan " + std::to_string(StepOf(unit)) + " " + std::to_string(gChild.Units));
  if (gChild.Inner.Planned != nullptr) gChild.Inner.Planned(context, unit, total);
}

void CountAdvanced(void* context, int64_t done) {
  if (gChild.Inner.Advanced != nullptr) gChild.Inner.Advanced(context, done);
  if (++gChild.Units == gChild.StopAt) Inject();
}

void CountFinished(void* context) {
  Note("finished " + std::to_string(gChild.Units));
  if (gChild.Inner.Finished != nullptr) gChild.Inner.Finished(context);
}

// The front end's watch, its units counted.
TWorkWatch Counting(const TWorkWatch& inner) {
  gChild.Inner = inner;
  TWorkWatch watch = inner;
  watch.Planned = CountPlanned;
  watch.Advanced = CountAdvanced;
  watch.Finished = CountFinished;
  return watch;
}

[[noreturn]] void RunDialogue() {
  TRunStart start = DialogueStart();
  start.Watch = Counting(start.Watch);
  BeginRun(start);
  std::string failure;
  if (!StartTerminal(failure)) {  // as the program's entry does
    TellUser(stderr, "%s", failure.c_str());
    Stop(TStopKind::FailedStart, 1);
  }
  RunMainSequence();
}

[[noreturn]] void RunScriptedRow() {
  TCommandLine command =
      ParseCommandLine({"--base", "alap", "--elements", std::to_string(kElements), "--queries",
                        "kereso", "--query-count", std::to_string(kQueries), "--merged", "egyben"});
  const TScriptedOptions& o = command.Options;
  TScriptedStreams streams;
  streams.Out = std::fopen("../report.txt", "w");
  streams.Progress = StandardErrorIsTerminal();
  // The run's watch is counted from its first step on.
  streams.Follower.StepBegun = [](void*, const char*) {
    if (gChild.Wrapped) return;
    gChild.Wrapped = true;
    Run.Watch = Counting(Run.Watch);
  };
  RunScripted(o, streams);
}

// ---- In the parent: a row run on a terminal of its own ----

struct TRowEnd {
  TChildEnd End;
  bool ModesKept = false;
  std::string Output;  // what the terminal received
  std::string Note;
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Runs the row in folder (its report file beside it), stopping it after
// unit stopAt of its work (0: never); the dialogue's answers are typed once
// its introduction shows.
TRowEnd RunRow(const TRow& row, const std::string& folder, int64_t stopAt) {
  TRowEnd result;
  int note[2];
  winsize size{25, 80, 0, 0};
  int master = -1, slave = -1;
  if (pipe(note) != 0 || openpty(&master, &slave, nullptr, nullptr, &size) != 0) return result;
  termios before{};
  tcgetattr(master, &before);
  pid_t pid = fork();
  if (pid == 0) {
    close(note[0]);
    close(master);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    int report = open((folder + "/../report.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(slave, 0);
    dup2(report, 1);
    dup2(slave, 2);
    close(slave);
    close(report);
    if (chdir(folder.c_str()) != 0) _exit(97);
    setenv("TERM", row.Cause == TCause::NoTerminal ? "tablagen-no-such-terminal" : "xterm", 1);
    gChild.Row = &row;
    gChild.StopAt = stopAt;
    gChild.NoteFd = note[1];
    if (row.Front == TFront::Dialogue) RunDialogue();
    RunScriptedRow();
  }
  close(note[1]);
  close(slave);
  bool typed = row.Front == TFront::Scripted;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) == 1) {
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) result.Output.append(buf, static_cast<size_t>(n));
    }
    if (!typed && result.Output.find("TElem") != std::string::npos) {
      std::string keys = " alap\r" + std::to_string(kElements) + "\rn  kereso\r" +
                         std::to_string(kQueries) + "\r Iegyben\r";
      typed = write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      result.End.Exited = WIFEXITED(status);
      result.End.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      result.End.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      break;
    }
  }
  for (char buf[65536];;) {  // what is left on the terminal
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) != 1) break;
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    result.Output.append(buf, static_cast<size_t>(n));
  }
  termios after{};
  result.ModesKept = tcgetattr(master, &after) == 0 && SameModes(before, after);
  close(master);
  result.Note = ReadAll(note[0]);
  close(note[0]);
  return result;
}

// The line the terminal's cursor stands on at the end, as the terminal shows
// it: carriage returns go back to its start, and text is drawn over it.
std::string LastLine(const std::string& output) {
  std::string line;
  size_t col = 0;
  for (char c : output) {
    if (c == '\n') {
      line.clear();
      col = 0;
    } else if (c == '\r') {
      col = 0;
    } else {
      if (col < line.size())
        line[col] = c;
      else
        line += c;
      ++col;
    }
  }
  return line;
}

// What the child noted: the steps' first units, and where the stop came.
struct TNoted {
  int64_t StepStart[kSteps + 1] = {};  // the last entry: all units
  int StopStep = -1;
  long long Written = 0, Handed = 0;
};

TNoted ReadNote(const std::string& note) {
  TNoted noted;
  std::istringstream lines(note);
  for (std::string word; lines >> word;) {
    if (word == "plan") {
      int step = 0;
      int64_t at = 0;
      lines >> step >> at;
      noted.StepStart[step] = at;
    } else if (word == "finished") {
      lines >> noted.StepStart[kSteps];
    } else if (word == "stop") {
      std::string w;
      lines >> w >> noted.StopStep >> w >> noted.Written >> w >> noted.Handed;
    }
  }
  return noted;
}

// ---- The whole table, on one kind of disk ----

struct TDiskFile {
  long long Size = 0, Allocated = 0, Block = 0;
  std::string Bytes;
};

// What a row left: how it ended and every file of its folder.
struct TRowResult {
  TRowEnd End;
  std::string Report;
  std::map<std::string, TDiskFile> Files;
  int64_t StopAt = 0;
};

std::map<std::string, TDiskFile> FilesOf(const std::string& folder) {
  std::map<std::string, TDiskFile> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    struct stat st {};
    if (stat(e.path().c_str(), &st) != 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().filename().string()] = {st.st_size, static_cast<long long>(st.st_blocks) * 512,
                                           st.st_blksize,
                                           std::string(std::istreambuf_iterator<char>(in), {})};
  }
  return files;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A unit of the work where the row's stop comes: in a step the stop acts in
// (the break only where the work is listed), never its last unit (the stop
// would then come after the step's files are closed).
int64_t DrawStop(std::mt19937& random, const TRow& row, const TNoted& whole) {
  std::vector<int> steps =
      row.Cause == TCause::Break ? std::vector<int>{0, 2} : std::vector<int>{0, 1, 2, 3};
  int step = steps[random() % steps.size()];
  int64_t first = whole.StepStart[step] + 1, last = whole.StepStart[step + 1] - 1;
  return first + static_cast<int64_t>(random() % static_cast<uint64_t>(last - first));
}

// Runs every row on a fresh disk of that kind mounted on root (in this
// child's own mount namespace); false with a note when there is none.
std::map<std::string, TRowResult> RunTable(TDisk disk, const std::string& root, unsigned seed,
                                           std::string& why) {
  std::map<std::string, TRowResult> results;
  if (std::string failed = EnterPrivateMountNamespace(); !failed.empty()) {
    why = failed;
    return results;
  }
  std::string mountPoint = root + "/disk";
  fs::create_directory(mountPoint);
  if (!MountSmallDisk(disk, mountPoint, kDiskBytes)) {
    why = disk == TDisk::Tmpfs ? "no tmpfs can be mounted" : "no ext4 image can be mounted";
    return results;
  }
  std::mt19937 random(seed);
  TNoted whole[2];  // of each front end's normal run
  for (const TRow& row : kRows) {
    std::string folder = mountPoint + "/" + std::to_string(results.size());
    fs::create_directory(folder);
    if (row.Cause == TCause::Refusal) std::ofstream(folder + "/kereso.dat") << "x";
    TRowResult& result = results[row.Name];
    bool inTheWork =
        row.Cause == TCause::Break || row.Cause == TCause::Failure || row.Cause == TCause::Signal;
    const TNoted& ofWhole = whole[row.Front == TFront::Scripted];
    result.StopAt = inTheWork ? DrawStop(random, row, ofWhole) : 0;
    result.End = RunRow(row, folder, result.StopAt);
    if (row.Cause == TCause::None) whole[row.Front == TFront::Scripted] = ReadNote(result.End.Note);
    result.Report = ReadText(mountPoint + "/report.txt");
    result.Files = FilesOf(folder);
  }
  return results;
}

// The table's results, in a child that can mount disks, passed back as text.
std::string Serialize(const std::map<std::string, TRowResult>& results) {
  std::ostringstream out;
  for (const auto& [name, r] : results) {
    out << name << '\n'
        << r.StopAt << ' ' << r.End.End.Exited << ' ' << r.End.End.Code << ' ' << r.End.End.Signal
        << ' ' << r.End.ModesKept << '\n';
    for (const std::string* text : {&r.End.Output, &r.End.Note, &r.Report})
      out << text->size() << '\n' << *text;
    out << r.Files.size() << '\n';
    for (const auto& [file, f] : r.Files)
      out << file << '\n'
          << f.Size << ' ' << f.Allocated << ' ' << f.Block << ' ' << f.Bytes.size() << '\n'
          << f.Bytes;
  }
  return out.str();
}

std::map<std::string, TRowResult> Deserialize(const std::string& text) {
  std::map<std::string, TRowResult> results;
  std::istringstream in(text);
  auto readText = [&](std::string& into) {
    size_t n = 0;
    in >> n;
    in.get();
    into.resize(n);
    in.read(into.data(), static_cast<std::streamsize>(n));
  };
  for (std::string name; std::getline(in, name) && !name.empty();) {
    TRowResult& r = results[name];
    in >> r.StopAt >> r.End.End.Exited >> r.End.End.Code >> r.End.End.Signal >> r.End.ModesKept;
    for (std::string* t : {&r.End.Output, &r.End.Note, &r.Report}) readText(*t);
    size_t files = 0;
    in >> files;
    in.get();
    for (size_t k = 0; k < files; ++k) {
      std::string file;
      std::getline(in, file);
      TDiskFile& f = r.Files[file];
      size_t n = 0;
      in >> f.Size >> f.Allocated >> f.Block >> n;
      in.get();
      f.Bytes.resize(n);
      in.read(f.Bytes.data(), static_cast<std::streamsize>(n));
    }
  }
  return results;
}

// ---- The checks of a row ----

void CheckRow(const TRow& row, const TRowResult& r, const TRowResult& whole) {
  SCOPED_TRACE(std::string(row.Name) + ", stopped after unit " + std::to_string(r.StopAt));
  const TChildEnd& end = r.End.End;
  if (row.KilledBy != 0)
    EXPECT_EQ(end.Signal, row.KilledBy);
  else
    EXPECT_TRUE(end.Exited && end.Code == row.Code) << end.Code << " signal " << end.Signal;
  EXPECT_TRUE(r.End.ModesKept) << "the terminal's modes were not given back";
  if (row.Front == TFront::Scripted) {
    EXPECT_EQ(LastLine(r.End.Output).find_first_not_of(' '), std::string::npos)
        << "the progress line stays: " << LastLine(r.End.Output);
  }
  if (row.Cause == TCause::Failure && row.Front == TFront::Dialogue) {
    EXPECT_TRUE(IsRunErrorReport(r.Report, 101)) << r.Report;
  }
  if (row.Cause == TCause::Failure && row.Front == TFront::Scripted) {
    EXPECT_NE(r.End.Output.find("injected: writing: Runtime error 101 at "), std::string::npos);
  }

  for (const auto& [name, f] : r.Files)
    EXPECT_EQ(f.Allocated, (f.Size + f.Block - 1) / f.Block * f.Block)
        << name << " keeps space past its end";

  TNoted noted = ReadNote(r.End.Note);
  bool stoppedInWork = r.StopAt != 0;
  EXPECT_EQ(noted.StopStep >= 0, stoppedInWork);
  bool scratchLeft = row.ScratchLeft && noted.StopStep == 1;
  EXPECT_EQ(r.Files.count(kWorkFileName) == 1, scratchLeft) << "the scratch file";
  if (row.Cause == TCause::NoTerminal) {
    EXPECT_TRUE(r.Files.empty());
    return;
  }
  if (row.Cause == TCause::Refusal) {
    ASSERT_EQ(r.Files.size(), 1u);
    EXPECT_EQ(r.Files.at("kereso.dat").Bytes, "x");
    return;
  }
  for (int step = 0; step < kSteps; ++step) {
    if (kDataFiles[step] == nullptr) continue;
    SCOPED_TRACE(kDataFiles[step]);
    const std::string& all = whole.Files.at(kDataFiles[step]).Bytes;
    auto file = r.Files.find(kDataFiles[step]);
    if (stoppedInWork && step > noted.StopStep) {
      EXPECT_EQ(file, r.Files.end()) << "a file whose step had not begun";
      continue;
    }
    ASSERT_NE(file, r.Files.end());
    size_t expected = all.size();
    if (stoppedInWork && step == noted.StopStep)
      expected = static_cast<size_t>(row.Held == THeld::WrittenOut ? noted.Handed : noted.Written);
    EXPECT_EQ(file->second.Bytes.size(), expected);
    EXPECT_EQ(file->second.Bytes, all.substr(0, file->second.Bytes.size()));
  }
}

class RunStopsTest : public ConsoleTest {};

TEST_F(RunStopsTest, EachStopGivesBackWhatItsRowSays) {
  unsigned seed = std::random_device{}();
  if (const char* chosen = std::getenv("TABLAGEN_RUN_STOPS_SEED"))
    seed = static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
  std::printf("TABLAGEN_RUN_STOPS_SEED=%u\n", seed);
  SCOPED_TRACE("TABLAGEN_RUN_STOPS_SEED=" + std::to_string(seed));
  int disks = 0;
  for (TDisk disk : {TDisk::Tmpfs, TDisk::Ext4}) {
    SCOPED_TRACE(disk == TDisk::Tmpfs ? "tmpfs" : "ext4");
    std::string root = (Folder / (disk == TDisk::Tmpfs ? "tmpfs" : "ext4")).string();
    fs::create_directory(root);
    // The results are many files' bytes: they come back in a file.
    const std::string resultsFile = root + "/results";
    TChildEnd table = RunChild([&](int noteFd) {
      std::string why;
      std::map<std::string, TRowResult> results = RunTable(disk, root, seed, why);
      if (!why.empty()) WriteAll(noteFd, why);
      std::ofstream(resultsFile, std::ios::binary) << Serialize(results);
    });
    ASSERT_TRUE(table.Exited && table.Code == 0) << "the table's process ended by " << table.Signal;
    if (!table.Note.empty()) {
      std::printf("%s: %s\n", disk == TDisk::Tmpfs ? "tmpfs" : "ext4", table.Note.c_str());
      continue;
    }
    ++disks;
    std::map<std::string, TRowResult> results = Deserialize(ReadText(resultsFile));
    ASSERT_EQ(results.size(), std::size(kRows));
    for (const TRow& row : kRows) {
      const char* wholeRun =
          row.Front == TFront::Dialogue ? "dialogue, normal end" : "scripted, normal end";
      CheckRow(row, results.at(row.Name), results.at(wholeRun));
    }
  }
  if (disks == 0) GTEST_SKIP() << "no small disk can be mounted here";
}

}  // namespace

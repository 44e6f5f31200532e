// The whole dialogue stopped at random statements: the break after a console
// write or a key read, a full disk of a random size in each phase, a file size
// limit in each phase. Each stop is run twice, the text files written once a
// block at a time and once in large blocks with their space reserved ahead:
// the files, the exit code, the report and the screen must be the same, and
// no file may keep space reserved past its end. The full disks are tmpfs,
// ext4 and btrfs. The stops are drawn anew on every run;
// TABLAGEN_STOPS_SEED=S repeats the draw of seed S.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dialogue/keyboard_input.h"
#include "generator/random_source.h"
#include "platform/console/console.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/report_output.h"
#include "platform/process/signals.h"
#include "platform/run/run.h"
#include "platform/run/stop.h"
#include "program/main_sequence.h"
#include "support/child_process.h"
#include "support/console_fixture.h"
#include "support/descriptors.h"
#include "support/mount_namespace.h"
#include "support/space_past_end.h"

namespace fs = std::filesystem;

namespace {

// The query file is longer than the scratch file and the scratch file than
// the base file, so that a disk or a size limit can stop each phase.
constexpr int kElements = 6000;
constexpr int kQueries = 24000;
constexpr int kTrialsOfEachKind = 8;
constexpr long long kRecordBytes = 41;  // the key check's scratch record

enum class TStopCause { BreakAtWrite, BreakAtKey, FullDisk, SizeLimit };
const char* const kKindNames[] = {"break after a write", "break at a key", "full disk",
                                  "size limit"};

struct TStop {
  TStopCause Kind;
  long long At;  // the write or key number, or the bytes of the disk or limit
  TFileEncoding Encoding;
};

// The answers of a whole run with the merge, key waits included.
std::string Answers() {
  return " alap\r" + std::to_string(kElements) + "\rn" + "  " + "kereso\r" +
         std::to_string(kQueries) + "\r" + " " + "Iegyben\r";
}

// Scripted keys that press the break key as write number BreakAt ends.
struct TBreakingConsole : TScriptedConsole {
  long long Writes = 0;
  long long BreakAt = 0;  // 0: never
  void Written(std::string_view, int) override {
    if (++Writes == BreakAt) BreakPressed = 1;
  }
};

// ---- One run, in a child process ----

int gEndFd = -1;

// The last act of a run: the code, the report and the screen (rows,
// attributes, cursor) on gEndFd, then the end.
void ReportEnd(TStopKind, int code, std::string_view report) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text = "code " + std::to_string(code) + "\nreport " + std::string(report) + "\n";
  for (int r = 0; r < ::Run.Screen.Rows; ++r) {
    text += RowText(::Run.Screen, r) + "|";
    for (int c = 0; c < TScreen::kColumns; ++c) {
      uint8_t attr = ::Run.Screen.At(r, c).Attr;
      text += kHex[attr >> 4];
      text += kHex[attr & 15];
    }
    text += "\n";
  }
  text += "cursor " + std::to_string(::Run.Screen.CursorRow) + " " +
          std::to_string(::Run.Screen.CursorCol);
  WriteAll(gEndFd, text);
  _exit(code);
}

[[noreturn]] void RunStopped(const TStop& stop, TWriteBlocks blocks, int endFd) {
  if (stop.Kind == TStopCause::SizeLimit) {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = static_cast<rlim_t>(stop.At);
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(98);
  }
  TRunStart start = DialogueStart();
  start.WriteBlocks = blocks;
  start.Encoding = stop.Encoding;
  start.End = ReportEnd;
  BeginRun(start);
  TBreakingConsole console;
  std::string answers = Answers();
  for (size_t i = 0; i < answers.size(); ++i) {
    if (stop.Kind == TStopCause::BreakAtKey && static_cast<long long>(i) == stop.At)
      console.Break();
    console.Type(answers.substr(i, 1));
  }
  if (stop.Kind == TStopCause::BreakAtWrite) console.BreakAt = stop.At;
  StartConsole(&console, 25, 0x07);
  gEndFd = endFd;
  try {
    RunMainSequence();
  } catch (...) {
  }
  _exit(99);  // the run did not end through the exit handler
}

// ---- The runs of all stops, in a mount namespace of their own ----

std::string RunFolder(const fs::path& root, int trial, int writer) {
  return (root / ("run-" + std::to_string(trial) + "-" + std::to_string(writer))).string();
}

// Runs every stop with each writer; what each run leaves goes to root:
// its files to its run folder, how it ended to the folder's ".end" file. A
// full-disk stop runs on a fresh disk of the kind given, or not at all where
// there is none (noted).
void RunAll(const fs::path& root, const std::vector<TStop>& stops,
            const std::vector<TWriteBlocks>& writers, TDisk diskKind, int noteFd) {
  bool namespaced = EnterPrivateMountNamespace().empty();
  bool noted = false;
  for (size_t t = 0; t < stops.size(); ++t) {
    const TStop& stop = stops[t];
    for (size_t w = 0; w < writers.size(); ++w) {
      std::string folder = RunFolder(root, static_cast<int>(t), static_cast<int>(w));
      std::string disk = folder + ".disk";
      fs::create_directory(disk);
      bool full = stop.Kind == TStopCause::FullDisk;
      bool mounted = full && namespaced && MountSmallDisk(diskKind, disk, stop.At);
      if (full && !mounted) {
        if (!noted) WriteAll(noteFd, "no small disks here: the full-disk stops are left out\n");
        noted = true;
        fs::remove_all(disk);
        continue;
      }
      int end[2];
      if (pipe(end) != 0) return;
      pid_t pid = fork();
      if (pid == 0) {
        close(end[0]);
        if (chdir(disk.c_str()) != 0) _exit(97);
        RunStopped(stop, writers[w], end[1]);
      }
      close(end[1]);
      std::string ending = ReadAll(end[0]);
      close(end[0]);
      TChildEnd child = WaitChild(pid);
      ending += "\nexited " + std::to_string(child.Exited) + " signal " +
                std::to_string(child.Signal) + "\n";
      fs::create_directory(folder);
      for (const fs::directory_entry& e : fs::directory_iterator(disk)) {
        if (e.path().filename() == "lost+found" || e.path().filename() == kDiskFiller) continue;
        ending += "space past the end of " + e.path().filename().string() + ": " +
                  std::to_string(SpacePastEnd(e.path().string())) + "\n";
        fs::copy_file(e.path(), folder / e.path().filename());
      }
      std::ofstream(folder + ".end", std::ios::binary) << ending;
      if (mounted) umount(disk.c_str());
      fs::remove_all(disk);
      fs::remove(disk + ".img");
    }
  }
}

// ---- Drawing the stops ----

// A whole run's files and writes, for the ranges the stops are drawn from.
struct TRunSizes {
  long long Base, Queries, Merged, Writes;
};

class MainSequenceStopsTest : public ConsoleTest {
 protected:
  int ExpectBothWritersStopAlike(const std::vector<TStop>& stops);
  TRunSizes WholeRun(TFileEncoding encoding) {
    fs::path folder = Folder / (encoding == TFileEncoding::Utf8 ? "whole-utf8" : "whole");
    fs::create_directory(folder);
    fs::current_path(folder);
    TRunStart start = TestStart();
    start.WriteBlocks = TWriteBlocks::Small;
    start.Encoding = encoding;
    BeginRun(start);
    TBreakingConsole console;
    console.Type(Answers());
    StartConsole(&console, 25, 0x07);
    EXPECT_EQ(ExpectExit(RunMainSequence).Code, 0);
    TRunSizes sizes{static_cast<long long>(fs::file_size("alap.dat")),
                    static_cast<long long>(fs::file_size("kereso.dat")),
                    static_cast<long long>(fs::file_size("egyben.dat")), console.Writes};
    BeginTestRun();
    fs::current_path(Folder);
    return sizes;
  }
};

// A value in [from, to): the ranges of the phases, the first in which the
// disk or the limit is reached; an empty range is not drawn.
long long DrawInPhase(std::mt19937& random,
                      const std::vector<std::pair<long long, long long>>& phases) {
  std::vector<std::pair<long long, long long>> open;
  for (const auto& range : phases)
    if (range.second > range.first) open.push_back(range);
  const auto& range = open[random() % open.size()];
  return range.first + static_cast<long long>(
                           random() % static_cast<unsigned long long>(range.second - range.first));
}

// kTrialsOfEachKind stops of each kind given.
std::vector<TStop> DrawStops(std::mt19937& random, const TRunSizes (&sizes)[2],
                             const std::vector<TStopCause>& kinds) {
  std::vector<TStop> stops;
  const long long keys = static_cast<long long>(Answers().size());
  for (TStopCause kind : kinds) {
    for (int i = 0; i < kTrialsOfEachKind; ++i) {
      TStop stop{kind, 0, random() % 2 ? TFileEncoding::Utf8 : TFileEncoding::Cp852};
      const TRunSizes& s = sizes[stop.Encoding == TFileEncoding::Utf8];
      const long long scratch = kRecordBytes * kElements;
      switch (stop.Kind) {
        case TStopCause::BreakAtWrite:
          stop.At =
              1 + static_cast<long long>(random() % static_cast<unsigned long long>(s.Writes));
          break;
        case TStopCause::BreakAtKey:
          stop.At = static_cast<long long>(random() % static_cast<unsigned long long>(keys));
          break;
        case TStopCause::FullDisk:
          // What the disk holds at the end of each phase: the base file; it
          // and the scratch file; it and the query file; all three files.
          stop.At = DrawInPhase(
              random, {{4096, s.Base},
                       {s.Base, s.Base + scratch},
                       {s.Base + scratch, s.Base + s.Queries},
                       {s.Base + std::max(scratch, s.Queries), s.Base + s.Queries + s.Merged}});
          break;
        case TStopCause::SizeLimit:
          stop.At = DrawInPhase(random, {{1, s.Base},
                                         {s.Base, scratch},
                                         {std::max(s.Base, scratch), s.Queries},
                                         {std::max({s.Base, scratch, s.Queries}), s.Merged}});
          break;
      }
      stops.push_back(stop);
    }
  }
  return stops;
}

std::string Describe(const TStop& stop) {
  return std::string(kKindNames[static_cast<int>(stop.Kind)]) + " at " + std::to_string(stop.At) +
         (stop.Encoding == TFileEncoding::Utf8 ? ", UTF-8 files" : ", code page 852 files");
}

// The seed of this run's draw: TABLAGEN_STOPS_SEED, or a new one.
unsigned StopsSeed() {
  if (const char* chosen = std::getenv("TABLAGEN_STOPS_SEED"))
    return static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
  return std::random_device{}();
}

// Each stop, run with the two writers in turn, ended alike: the same exit
// code (255 for a break, 101 for a write that came short), report and
// screen, the same files with the same bytes, and no space reserved past the
// end of any. Returns how many stops were run (a full disk where there are
// none is not).
int MainSequenceStopsTest::ExpectBothWritersStopAlike(const std::vector<TStop>& stops) {
  const fs::path& root = Folder;
  int ran = 0;
  for (size_t t = 0; t < stops.size(); ++t) {
    SCOPED_TRACE(Describe(stops[t]));
    std::string small = RunFolder(root, static_cast<int>(t), 0);
    std::string large = RunFolder(root, static_cast<int>(t), 1);
    if (!fs::exists(small + ".end")) continue;
    ++ran;
    std::string ending = ReadFile(small + ".end");
    EXPECT_EQ(ReadFile(large + ".end"), ending);
    // Every stop was met: a break, or a write that came short.
    bool broken =
        stops[t].Kind == TStopCause::BreakAtWrite || stops[t].Kind == TStopCause::BreakAtKey;
    EXPECT_EQ(ending.substr(0, ending.find('\n')), broken ? "code 255" : "code 101");
    for (size_t at = 0; (at = ending.find("space past the end", at)) != std::string::npos; ++at)
      EXPECT_EQ(ending.substr(ending.find(": ", at), 3), ": 0") << ending.substr(at, 60);
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(small))
      names.push_back(e.path().filename().string());
    for (const std::string& name : names) {
      std::string expected = ReadFile(small + "/" + name);
      std::string got = ReadFile(large + "/" + name);
      EXPECT_EQ(got.size(), expected.size()) << name;
      EXPECT_TRUE(got == expected) << name << " differs";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(large), {}),
              static_cast<std::ptrdiff_t>(names.size()));
  }
  return ran;
}

TEST_F(MainSequenceStopsTest, LargeBlocksStopAsBlockByBlockDoes) {
  unsigned seed = StopsSeed();
  SCOPED_TRACE("TABLAGEN_STOPS_SEED=" + std::to_string(seed));
  const TRunSizes sizes[2] = {WholeRun(TFileEncoding::Cp852), WholeRun(TFileEncoding::Utf8)};
  std::mt19937 random(seed);
  std::vector<TStop> stops = DrawStops(random, sizes,
                                       {TStopCause::BreakAtWrite, TStopCause::BreakAtKey,
                                        TStopCause::FullDisk, TStopCause::SizeLimit});

  TChildEnd all = RunChild([&](int noteFd) {
    RunAll(Folder, stops, {TWriteBlocks::Small, TWriteBlocks::LargeReserved}, TDisk::Tmpfs, noteFd);
  });
  ASSERT_TRUE(all.Exited && all.Code == 0) << "the runs' process ended by signal " << all.Signal;
  if (!all.Note.empty()) std::printf("%s", all.Note.c_str());
  EXPECT_GE(ExpectBothWritersStopAlike(stops), 3 * kTrialsOfEachKind);
}

// On btrfs, large blocks with their space reserved ahead would meet a full
// disk sooner than 128-byte writes (up to a large block and more, a phase
// sooner at times, or in a run that 128-byte writes end), so there the files
// are written a block at a time. Full disks in each phase, on a fresh btrfs
// filled up to the stop's free space.
TEST_F(MainSequenceStopsTest, OnFullBtrfsDisksLargeBlocksStopAsBlockByBlockDoes) {
  unsigned seed = StopsSeed();
  SCOPED_TRACE("TABLAGEN_STOPS_SEED=" + std::to_string(seed));
  const TRunSizes sizes[2] = {WholeRun(TFileEncoding::Cp852), WholeRun(TFileEncoding::Utf8)};
  std::mt19937 random(seed);
  std::vector<TStop> stops = DrawStops(random, sizes, {TStopCause::FullDisk, TStopCause::FullDisk});
  TChildEnd all = RunChild([&](int noteFd) {
    RunAll(Folder, stops, {TWriteBlocks::Small, TWriteBlocks::LargeReserved}, TDisk::Btrfs, noteFd);
  });
  ASSERT_TRUE(all.Exited && all.Code == 0) << "the runs' process ended by signal " << all.Signal;
  if (!all.Note.empty())
    GTEST_SKIP() << "no btrfs image can be mounted here (mkfs.btrfs, loop devices)";
  EXPECT_EQ(ExpectBothWritersStopAlike(stops), static_cast<int>(stops.size()));
}

// On ext4 a reservation that fails may keep part of the space it asked for,
// and ext4 counts the space of blocks reserved ahead and that of blocks
// written one at a time differently, so there a full disk may come a disk
// block sooner or later than block by block (not compared here). What every
// stop must still leave: each file the beginning of the whole run's, in whole
// 128-byte blocks, and no space reserved past its end.
TEST_F(MainSequenceStopsTest, OnFullExt4DisksNoSpaceStaysReserved) {
  WholeRun(TFileEncoding::Cp852);
  std::vector<TStop> stops;
  for (long long kib = 256; kib <= 1312; kib += 32)
    stops.push_back({TStopCause::FullDisk, kib * 1024, TFileEncoding::Cp852});
  TChildEnd all = RunChild([&](int noteFd) {
    RunAll(Folder, stops, {TWriteBlocks::LargeReserved}, TDisk::Ext4, noteFd);
  });
  ASSERT_TRUE(all.Exited && all.Code == 0) << "the runs' process ended by signal " << all.Signal;
  if (!all.Note.empty())
    GTEST_SKIP() << "no ext4 image can be mounted here (mkfs.ext4, loop devices)";
  for (size_t t = 0; t < stops.size(); ++t) {
    SCOPED_TRACE(Describe(stops[t]));
    std::string folder = RunFolder(Folder, static_cast<int>(t), 0);
    std::string ending = ReadFile(folder + ".end");
    std::string code = ending.substr(0, ending.find('\n'));
    EXPECT_TRUE(code == "code 101" || code == "code 0") << code;
    for (size_t at = 0; (at = ending.find("space past the end", at)) != std::string::npos; ++at)
      EXPECT_EQ(ending.substr(ending.find(": ", at), 3), ": 0") << ending.substr(at, 60);
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
      std::string name = e.path().filename().string();
      std::string left = ReadFile(e.path().string());
      std::string whole = ReadFile((Folder / "whole" / name).string());
      EXPECT_TRUE(left.size() == whole.size() || left.size() % 128 == 0)
          << name << ": " << left.size();
      EXPECT_TRUE(whole.compare(0, left.size(), left) == 0)
          << name << " is not the whole run's beginning";
    }
  }
}

}  // namespace

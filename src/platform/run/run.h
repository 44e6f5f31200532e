// The run record: everything one run of the program knows, in one place,
// as kilo keeps its editor in `E`. The phases, the dialogue, the generator
// and the console read and write `Run` directly; a front end fills it with
// BeginRun and every end of the run goes through the stop (stop.h), which
// works through the give-backs listed here.
//
// What stays outside: the pending input/output error (InOutRes and
// IOFailure, platform/process/io_result.h, set by the files below the
// record), the signal flags (platform/process/signals.h, set by handlers),
// and each platform adapter's own state (docs/layout.md lists it).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files/own_file.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/process/clock.h"
#include "platform/process/progress_line.h"
#include "platform/process/signals.h"
#include "platform/run/stop.h"
#include "platform/run/work_watch.h"
#include "platform/text/screen_model.h"

struct TConsoleBackend;

// One entry of the give-back list: filled in, then published by its State,
// so that a signal handler (or another thread) reading the list at any
// instant sees whole entries only.
struct TGiveBack {
  enum : uint8_t { kFree, kLive, kWithdrawn, kGivenBack };
  std::atomic<uint8_t> State{kFree};
  TGiveBackKind Kind = TGiveBackKind::DataFile;
  TGiveBackWork Work = nullptr;
  void* Subject = nullptr;  // a file of the record, or nothing
  TOwnFile File;            // a file to remove: its name and identity
};
static_assert(std::atomic<uint8_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the list is read from signal handlers");

struct TGiveBackList {
  // The terminal; four data files, each with its removal until its phase
  // begins; the scratch file; the progress line: with room to spare.
  static constexpr int kMax = 16;
  TGiveBack Entries[kMax];
  std::atomic<int> Count{0};  // entries taken, in the order they were added
};

// What a front end knows before its run begins.
struct TRunStart {
  // ---- Answers given before the run (a command line's) ----
  int32_t ElementCount = 0;
  int32_t QueryCount = 0;
  uint32_t RandomState = 0;  // the start state (the dialogue's fixed start is 0)
  bool Merge = false;
  // Files named by the host's names, taken as they are (--answers-of,
  // --grade): bound to BaseFile, QueryFile and AnswersFile; empty: left
  // unbound.
  std::string BaseHostName, QueryHostName, AnswersHostName;
  // ---- How the data files are written ----
  TFileEncoding Encoding = TFileEncoding::Cp852;
  TWriteBlocks WriteBlocks = TWriteBlocks::LargeReserved;
  // ---- The front end ----
  TWorkWatch Watch;
  TRunFollower Follower;
  bool ProgressLine = false;  // a progress line on standard error (a terminal)
  FILE* Out = stdout;
  FILE* Err = stderr;
  TSignalEnding Signals = TSignalEnding::Dialogue;
  TStopReport Report = nullptr;
  TStopEnd End = EndProcess;
  TTimeOfDayClock TimeOfDay = HostTimeOfDay;
  TMonotonicClock Monotonic = HostMonotonicNanoseconds;
};

struct TRun {
  // ---- The answers ----
  std::string BaseFileName;     // as typed (code page 852), without ".dat"
  std::string QueryFileName;    // likewise
  std::string MergedFileName;   // likewise, once the merge is asked for
  std::string AnswersFileName;  // likewise (a scripted run's --answers)
  int32_t ElementCount = 0;     // N
  int32_t QueryCount = 0;       // M
  bool KeysRepeat = false;      // the answer of the key repetition check
  bool Merge = false;           // the merge question answered "I"
  // ---- The files ----
  TTextFile BaseFile;     // bound to the base file name + ".dat" (or a host name)
  TTextFile QueryFile;    // likewise for the query file
  TTextFile MergedFile;   // the merged file, while the merge writes it
  TTextFile AnswersFile;  // the answers file (a scripted run's --answers; the output --grade reads)
  TRecordFile WorkFile;   // the key check's scratch file, "_munka_.dat"
  // The keyboard, a typed line at a time; its 128-byte buffer is the line
  // editor's, which keeps the last line for the recall keys.
  TTextFile Input;
  // The file a run of --answers-of or --grade is reading (BaseFile, then
  // QueryFile, then for --grade AnswersFile): a failure there is that file
  // that cannot be read.
  const TTextFile* Reading = nullptr;
  // ---- The random source ----
  uint32_t RandomState = 0;                   // the generator's state (generator/random_source.h)
  TTimeOfDayClock TimeOfDay = HostTimeOfDay;  // read by the "I" answer
  TMonotonicClock Monotonic = HostMonotonicNanoseconds;  // for progress rates
  // ---- The console ----
  TScreen Screen;                      // the 80-column screen model
  uint8_t TextAttribute = 0x07;        // the attribute of text written from now on
  uint8_t StartupAttribute = 0x07;     // the attribute found at start
  uint8_t PendingScanCode = 0;         // 0, or the scan code of the last extended key
  TConsoleBackend* Backend = nullptr;  // what the screen is shown on, from StartConsole on
  // ---- The watch ----
  TWorkWatch Watch;            // how the phases' work is watched
  TWorkProgress Progress;      // the progress of the step under way (a scripted run's)
  TProgressLine ProgressLine;  // the progress line on standard error
  // ---- The front end ----
  TRunFollower Follower;      // who follows the run besides its streams
  bool ShowProgress = false;  // the progress line is drawn
  FILE* Out = stdout;         // a command's report (the key check's, the answers)
  FILE* Err = stderr;         // its messages
  TSignalEnding Signals = TSignalEnding::Dialogue;  // how a signal ends the run
  TStopReport Report = nullptr;                     // how the front end tells a stop
  TStopEnd End = EndProcess;                        // the stop's last act
  // ---- The stop ----
  TGiveBackList GiveBacks;       // what a stop must give back
  std::atomic<int> Stopping{0};  // a stop is under way
  bool Begun = false;            // between BeginRun and EndRun
};
extern TRun Run;

// Starts a run: the whole record afresh (every file closed and unbound, no
// console until StartConsole, the pending error and the signal flags
// cleared), then filled from start; how the run ends is set before anything
// that may allocate. Ends a run still begun first.
void BeginRun(const TRunStart& start);
// Ends the run without a stop: every file of the record still open is
// dropped (nothing more is written; reserved space is given back), the
// give-back list is emptied, the signals' handling is put back.
void EndRun();

// ---- Give-backs of the record's files ----

// A data file of the record just created for the run: at a stop its held
// blocks are written out and its reserved space given back. False for a file
// that is not the record's.
bool GiveBackAtStop(TTextFile& file);

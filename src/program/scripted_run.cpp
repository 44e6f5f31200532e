#include "program/scripted_run.h"

#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/line_input.h"
#include "dialogue/new_data_file.h"
#include "dialogue/run_state.h"
#include "generator/random_source.h"
#include "phases/answers.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "phases/work_watch.h"
#include "platform/files/file_names.h"
#include "platform/files/new_file_check.h"
#include "platform/files/stop_removal.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/program_exit.h"
#include "platform/process/progress_line.h"
#include "platform/process/stop_signals.h"
#include "platform/text/cp852.h"
#include "program/main_sequence.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);  // at most 10 a second
constexpr int kAdvancesPerClockLook = 1024;

// ---- The files ----

// A data file of the run: named on the command line, made before the first
// step, and removed at a stop until the step that writes it begins.
struct TClaim {
  const char* Option;
  const std::string* Given;  // UTF-8, without ".dat"
  TTextFile* File;
  std::string* TypedName;  // where the run state keeps the name as typed, if it does
  std::string Typed;       // code page 852, as typed at the prompt
  std::string Host;        // the bound file name, UTF-8
};

// ---- The steps ----

struct TScriptedRun;

// One step of the run: a phase's work on the run state.
struct TStep {
  const char* Name;   // on the progress line and for the watch
  const char* Unit;   // what its count counts; nullptr: no count shown
  int WorkPerUnit;    // hook units for one counted unit
  TTextFile* Writes;  // the claimed file it writes, or nullptr
  int64_t Total;      // counted units in all
  void (*Work)(TScriptedRun& run);
};

struct TScriptedRun {
  const TScriptedStreams* Streams = nullptr;
  TTextFile AnswersFile;
  TTextFile MergedFile;
  // The progress line.
  const TStep* Step = nullptr;
  int64_t Done = 0;
  int Countdown = 0;
  TClock::time_point Start, LastDrawn;
};
TScriptedRun* gRun = nullptr;

// ---- Run-time errors ----

FILE* gErrorStream = stderr;
TExitHandler gNextHandler = nullptr;

// The run-time error's message on the error stream, from what the failure
// kept: "tablagen: FILE: OPERATION: Runtime error ...", and the host's reason.
// Allocates nothing: memory may have run out.
void WriteRunErrorMessage(std::string_view report) {
  report = WithoutLineEnd(report);
  char name[3 * TIOFailure::kNameMax + 1];
  size_t n = Cp852ToUtf8({IOFailure.Name, static_cast<size_t>(IOFailure.NameLen)}, name);
  name[n] = '\0';
  const char* operation = IOOperationName(IOFailure.Operation);
  std::fprintf(gErrorStream, "tablagen: %s%s%s%s%.*s", name, n > 0 ? ": " : "", operation,
               *operation != '\0' ? ": " : "", static_cast<int>(report.size()), report.data());
  if (IOFailure.Errno != 0) std::fprintf(gErrorStream, " (%s)", std::strerror(IOFailure.Errno));
  std::fputc('\n', gErrorStream);
  std::fflush(gErrorStream);
}

// A run-time error: its message on the error stream instead of the report on
// standard output, which holds the key check's report.
void CommandExit(int code, std::string_view report) {
  ClearProgressLine();
  if (code != kExitNormal && !report.empty()) {
    if (gRun != nullptr) std::fflush(gRun->Streams->Out);
    WriteRunErrorMessage(report);
  }
  gNextHandler(code, {});
}

// ---- Progress ----

void DrawProgress(TScriptedRun& run) {
  const TScriptedWatch& watch = run.Streams->Watch;
  if (run.Step == nullptr || (!run.Streams->Progress && watch.Progress == nullptr)) return;
  TClock::time_point now = TClock::now();
  run.LastDrawn = now;
  const TStep& step = *run.Step;
  char text[120];
  if (step.Unit == nullptr) {
    std::snprintf(text, sizeof text, "%s: copying the base data and the queries", step.Name);
  } else {
    double seconds = std::chrono::duration<double>(now - run.Start).count();
    long long done = run.Done / step.WorkPerUnit;
    std::snprintf(text, sizeof text, "%s: %lld/%lld %s, %.0f/s", step.Name, done,
                  static_cast<long long>(step.Total), step.Unit,
                  seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
  }
  if (run.Streams->Progress) ShowProgressLine(text);
  if (watch.Progress != nullptr) watch.Progress(watch.Context, text);
}

// The progress hook: cheap per call, the clock looked at now and then.
void OnAdvanced(int64_t done) {
  TScriptedRun& run = *gRun;
  run.Done = done;
  if (--run.Countdown > 0) return;
  run.Countdown = kAdvancesPerClockLook;
  if (TClock::now() - run.LastDrawn >= kRedrawEvery) DrawProgress(run);
}

void BeginStep(TScriptedRun& run, const TStep* step) {
  run.Step = step;
  run.Done = 0;
  run.Countdown = kAdvancesPerClockLook;
  run.Start = TClock::now();
  const TScriptedWatch& watch = run.Streams->Watch;
  if (watch.StepBegun != nullptr) watch.StepBegun(watch.Context, step ? step->Name : nullptr);
  if (step != nullptr) DrawProgress(run);
}

// ---- The report ----

// One line of the key check's report, as its screen shows it, in UTF-8.
void WriteKeyCount(const String40& key, int32_t count) {
  char line[kKeyCheckKeyWidth + 3 * String40::kMax + sizeof kKeyCheckCountSeparator + 16];
  size_t n = 0;
  for (int pad = kKeyCheckKeyWidth - key.Len; pad > 0; --pad) line[n++] = ' ';
  n += Cp852ToUtf8(key.View(), line + n);
  std::memcpy(line + n, kKeyCheckCountSeparator, sizeof kKeyCheckCountSeparator - 1);
  n += sizeof kKeyCheckCountSeparator - 1;
  n += static_cast<size_t>(std::snprintf(line + n, sizeof line - n, "%d\n", count));
  std::fwrite(line, 1, n, gRun->Streams->Out);
}

// ---- The steps' work ----

void BaseDataWork(TScriptedRun&) {
  WriteBaseData();
}

void KeyCheckWork(TScriptedRun& run) {
  KeysRepeat = CheckBaseKeys();
  std::string utf8 = Cp852ToUtf8(KeyCheckAnswerLine(KeysRepeat));
  utf8 += '\n';
  std::fwrite(utf8.data(), 1, utf8.size(), run.Streams->Out);
  std::fflush(run.Streams->Out);
}

void QueriesWork(TScriptedRun&) {
  WriteQueries();
}

void AnswersWork(TScriptedRun& run) {
  TAnswers answers;
  FindAnswers(answers);
  WriteAnswers(answers, run.AnswersFile);
}

void MergeWork(TScriptedRun& run) {
  WriteMergedFile(run.MergedFile);
}

// ---- Refusals ----

// Why a name is refused, after the name, whether the check before anything is
// made or the making itself finds it so.
constexpr char kFileExists[] = ": the file already exists";
constexpr char kScratchFile[] = ": the key check's scratch file";

// The refusal of a name, or empty when its file can be created.
std::string RefuseName(TClaim& claim) {
  const std::string& given = *claim.Given;
  if (!Utf8ToCp852(given, claim.Typed))
    return std::string(claim.Option) + ": '" + given +
           "' holds a character the file-name prompt cannot take";
  for (unsigned char c : claim.Typed)
    if (c < kFirstGlyph)
      return std::string(claim.Option) + ": '" + given + "' holds a control character";
  // The prompt takes no more than a line holds.
  if (claim.Typed.size() > static_cast<size_t>(kLineMax)) claim.Typed.resize(kLineMax);
  TTextFile file;
  Assign(file, DataFileName(claim.Typed));
  claim.Host = HostFileName(file);
  if (NamesFileInCurrentFolder(claim.Host, kWorkFileName)) return claim.Host + kScratchFile;
  switch (ProbeNewFile(claim.Host)) {
    case TNewFileVerdict::Exists:
      return claim.Host + kFileExists;
    case TNewFileVerdict::BadName:
      return claim.Host + ": no file can be created under this name";
    case TNewFileVerdict::Creatable:
      break;
  }
  return {};
}

std::string RefuseNames(std::vector<TClaim>& claims) {
  for (TClaim& claim : claims)
    if (std::string why = RefuseName(claim); !why.empty()) return why;
  std::vector<TNewFileIdentity> ids(claims.size());
  for (size_t i = 0; i < claims.size(); ++i)
    if (!IdentifyNewFile(claims[i].Host, ids[i]))
      return claims[i].Host + ": no file can be created under this name";
  for (size_t i = 0; i < claims.size(); ++i)
    for (size_t j = i + 1; j < claims.size(); ++j)
      if (ids[i] == ids[j])
        return claims[j].Host + ": " + claims[i].Option + " and " + claims[j].Option +
               " name the same file";
  return {};
}

// The key check replaces and removes its scratch file: refused when it could
// not, or when the name leads to a file the run's own output goes to.
std::string RefuseScratchFile() {
  const std::string name = kWorkFileName;
  if (int err = ProbeScratchFile(name); err != 0)
    return name + ": the key check's scratch file cannot be created: " + std::strerror(err);
  switch (StandardStreamNamed(name)) {
    case 1:
      return name + ": standard output goes to the key check's scratch file";
    case 2:
      return name + ": standard error goes to the key check's scratch file";
  }
  return {};
}

// Makes every claimed file, in order; the refusal, or empty when all are made.
std::string MakeClaimedFiles(std::vector<TClaim>& claims) {
  for (TClaim& claim : claims) {
    Assign(*claim.File, DataFileName(claim.Typed));
    TNewDataFileResult made = CreateDataFile(*claim.File);
    switch (made.Outcome) {
      case TNewDataFile::Created:
        RemoveAtStop(*claim.File);
        continue;
      case TNewDataFile::Exists:
        return claim.Host + kFileExists;
      case TNewDataFile::ScratchName:
        return claim.Host + kScratchFile;
      case TNewDataFile::NotCreatable:
        return claim.Host + ": cannot be created" +
               (made.Errno != 0 ? std::string(": ") + std::strerror(made.Errno) : std::string());
    }
  }
  return {};
}

// Puts back what a run changes for the whole process.
struct TRestore {
  TExitHandler Handler = CurrentExitHandler();
  FILE* ErrorStream = gErrorStream;
  ~TRestore() {
    ClearProgressLine();
    ReleaseStopSignals();
    WorkWatch = {};
    SetFileEncoding(TFileEncoding::Cp852);
    SetWriteBlocks(TWriteBlocks::LargeReserved);
    gErrorStream = ErrorStream;
    SetExitHandler(Handler);
    gRun = nullptr;
  }
};

}  // namespace

void ReportRunErrorsAsCommand(FILE* err) {
  gErrorStream = err;
  if (CurrentExitHandler() == CommandExit) return;
  gNextHandler = CurrentExitHandler();
  SetExitHandler(CommandExit);
}

int RunScripted(const TScriptedOptions& options, const TScriptedStreams& streams) {
  TRestore restore;
  ReportRunErrorsAsCommand(streams.Err);
  TScriptedRun run;
  run.Streams = &streams;
  gRun = &run;

  // The files the run writes, in the order they are made; the run state
  // keeps the names of the base and query files.
  std::vector<TClaim> claims = {
      {"--base", &options.BaseName, &BaseFile, &BaseFileName, {}, {}},
      {"--queries", &options.QueryName, &QueryFile, &QueryFileName, {}, {}},
  };
  if (options.Answers)
    claims.push_back({"--answers", &options.AnswersName, &run.AnswersFile, nullptr, {}, {}});
  if (options.Merged)
    claims.push_back({"--merged", &options.MergedName, &run.MergedFile, nullptr, {}, {}});
  std::string why = RefuseNames(claims);
  if (why.empty()) why = RefuseScratchFile();
  if (!why.empty()) {
    std::fprintf(streams.Err, "tablagen: %s\n", why.c_str());
    return kExitRefusedName;
  }

  ResetRunState();
  SetFileEncoding(options.Encoding);
  // Nothing looks at the files before the run ends: no stop needs to find
  // them as one write a block leaves them.
  SetWriteBlocks(TWriteBlocks::Large);
  CatchStopSignals(RemoveFilesAtStop);
  HoldStopSignals();  // each file is noted for removal before a signal can end the run
  why = MakeClaimedFiles(claims);
  LetStopSignalsIn();
  if (!why.empty()) {
    RemoveFilesAtStop();
    ResetRunState();
    std::fprintf(streams.Err, "tablagen: %s\n", why.c_str());
    return kExitRefusedName;
  }
  for (const TClaim& claim : claims)
    if (claim.TypedName != nullptr) *claim.TypedName = claim.Typed;
  ElementCount = options.ElementCount;
  QueryCount = options.QueryCount;
  // The "I" answer seeds from the clock before the first draw; a chosen seed
  // is the same start, answered "n".
  if (options.Clock) {
    SeedFromClock();
    std::fprintf(streams.Err, "seed: %u\n", static_cast<unsigned>(RandomState));
    std::fflush(streams.Err);
  } else {
    RandomState = options.Seed;
  }

  WorkWatch.Listing = false;
  WorkWatch.Advanced = streams.Progress || streams.Watch.Progress ? OnAdvanced : nullptr;
  WorkWatch.KeyCounted = options.Quiet ? nullptr : WriteKeyCount;
  // The steps in their order, each a phase's work on the run state that its
  // questions would have set.
  std::vector<TStep> steps = {
      {"base data", "elements", 1, &BaseFile, options.ElementCount, BaseDataWork},
      {"key check", "elements", 2, nullptr, options.ElementCount, KeyCheckWork},
      {"queries", "keys", 1, &QueryFile, options.QueryCount, QueriesWork},
  };
  if (options.Answers)
    steps.push_back({"answers", "elements and keys", 1, &run.AnswersFile,
                     int64_t{options.ElementCount} + 2 * int64_t{options.QueryCount}, AnswersWork});
  if (options.Merged) steps.push_back({"merge", nullptr, 1, &run.MergedFile, 0, MergeWork});
  for (const TStep& step : steps) {
    if (step.Writes != nullptr) KeepAtStop(*step.Writes);  // from now on it keeps what it holds
    BeginStep(run, &step);
    step.Work(run);
  }
  BeginStep(run, nullptr);

  ClearProgressLine();
  // Standard output closed at start is /dev/null now: the report is lost.
  bool lost = std::fflush(streams.Out) != 0 || std::ferror(streams.Out) ||
              (streams.Out == stdout && StandardOutputClosedAtStart());
  if (lost) {
    std::fprintf(streams.Err, "tablagen: standard output: writing failed\n");
    return kErrDiskWrite;
  }
  return kExitNormal;
}

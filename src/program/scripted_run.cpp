#include "program/scripted_run.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/line_input.h"
#include "dialogue/new_data_file.h"
#include "generator/random_source.h"
#include "phases/answers.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/files/file_identity.h"
#include "platform/files/file_names.h"
#include "platform/files/new_file_check.h"
#include "platform/files/text_file.h"
#include "platform/process/report_output.h"
#include "platform/process/user_text.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "program/main_sequence.h"
#include "program/messages.h"
#include "program/scripted_watch.h"

namespace {

// ---- The files ----

// A data file of the run: named on the command line, made before the first
// step, and removed at a stop until the step that writes it begins.
struct TClaim {
  const char* Option;
  const std::string* Given;  // UTF-8, without ".dat"
  TTextFile* File;           // the record's
  std::string* TypedName;    // where the record keeps the name as typed
  std::string Typed;         // code page 852, as typed at the prompt
  std::string Host;          // the bound file name, UTF-8
  int Removal = -1;          // its removal on the give-back list
};

// The files the run writes, in the order they are made.
std::vector<TClaim> Claims(const TScriptedOptions& o) {
  std::vector<TClaim> claims = {
      {"--base", &o.BaseName, &Run.BaseFile, &Run.BaseFileName, {}, {}, -1},
      {"--queries", &o.QueryName, &Run.QueryFile, &Run.QueryFileName, {}, {}, -1},
  };
  if (o.Answers)
    claims.push_back(
        {"--answers", &o.AnswersName, &Run.AnswersFile, &Run.AnswersFileName, {}, {}, -1});
  if (o.Merged)
    claims.push_back({"--merged", &o.MergedName, &Run.MergedFile, &Run.MergedFileName, {}, {}, -1});
  return claims;
}

// ---- The steps ----

void KeyCheckWork() {
  Run.KeysRepeat = CheckBaseKeys();
  std::string utf8 = Cp852ToUtf8(KeyCheckAnswerLine(Run.KeysRepeat));
  utf8 += '\n';
  PutText(Run.Out, utf8);  // checked at the end
  std::fflush(Run.Out);
}

void AnswersWork() {
  TAnswers answers;
  FindAnswers(answers);
  WriteAnswers(answers, Run.AnswersFile);
}

void MergeWork() {
  WriteMergedFile(Run.MergedFile);
}

// One step of the run: a phase's work on the run record that its questions
// would have set.
struct TStep {
  const char* Name;   // on the progress line and for the follower
  TTextFile* Writes;  // the claimed file it writes, or nullptr
  void (*Work)();
};
const TStep kSteps[] = {
    {"base data", &Run.BaseFile, WriteBaseData}, {"key check", nullptr, KeyCheckWork},
    {"queries", &Run.QueryFile, WriteQueries},   {"answers", &Run.AnswersFile, AnswersWork},
    {"merge", &Run.MergedFile, MergeWork},
};

// ---- Refusals ----

// Why a name is refused, after the name, whether the check before anything is
// made or the making itself finds it so.
constexpr char kFileExists[] = ": the file already exists";
constexpr char kScratchFile[] = ": the key check's scratch file";
constexpr char kNoFileHere[] = ": no file can be created under this name";

// The refusal of a name, or empty when its file can be created.
std::string RefuseName(TClaim& claim) {
  const std::string& given = *claim.Given;
  if (!Utf8ToCp852(given, claim.Typed))
    return std::string(claim.Option) + ": '" + given +
           "' holds a character the file-name prompt cannot take";
  for (unsigned char c : claim.Typed)
    if (c < kFirstGlyph)
      return std::string(claim.Option) + ": '" + given + "' holds a control character";
  TTextFile file;
  Assign(file, DataFileName(claim.Typed));
  claim.Host = HostFileName(file);
  if (NamesTheScratchFile(claim.Host)) return claim.Host + kScratchFile;
  switch (ProbeNewFile(claim.Host)) {
    case TNewFileVerdict::Exists:
      return claim.Host + kFileExists;
    case TNewFileVerdict::BadName:
      return claim.Host + kNoFileHere;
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
    if (!IdentifyNewFile(claims[i].Host, ids[i])) return claims[i].Host + kNoFileHere;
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
    return name + ": the key check's scratch file cannot be created: " + HostErrorText(err);
  switch (StandardStreamNamed(name)) {
    case 1:
      return name + ": standard output goes to the key check's scratch file";
    case 2:
      return name + ": standard error goes to the key check's scratch file";
  }
  return {};
}

// Makes every claimed file, in order, each removed at a stop from the moment
// it is made; the refusal, or empty when all are made.
std::string MakeClaimedFiles(std::vector<TClaim>& claims) {
  for (TClaim& claim : claims) {
    Assign(*claim.File, DataFileName(claim.Typed));
    TNewDataFileResult made = CreateDataFile(*claim.File);
    switch (made.Outcome) {
      case TNewDataFile::Created: {
        TFileIdentity identity;
        if (IdentifyOpenFile(claim.File->Fd, identity))
          claim.Removal = AddFileRemoval(TGiveBackKind::UnbegunFile, claim.Host, identity);
        continue;
      }
      case TNewDataFile::Exists:
        return claim.Host + kFileExists;
      case TNewDataFile::ScratchName:
        return claim.Host + kScratchFile;
      case TNewDataFile::NotCreatable:
        return claim.Host + ": cannot be created" +
               (made.HostError != 0 ? std::string(": ") + HostErrorText(made.HostError)
                                    : std::string());
    }
  }
  return {};
}

void RefuseIfAny(const std::string& why) {
  if (!why.empty()) Stop(TStopKind::Refusal, kExitRefusedName, why);
}

// ---- The run ----

TRunStart ScriptedStart(const TScriptedOptions& options, const TScriptedStreams& streams) {
  TRunStart start = CommandStart(streams.Err, streams.End);
  start.ElementCount = options.ElementCount;
  start.QueryCount = options.QueryCount;
  start.RandomState = options.Seed;  // a chosen seed is the same start, answered "n"
  start.Merge = options.Merged;
  start.Encoding = options.Encoding;
  // Nothing looks at the files before the run ends: no stop needs to find
  // them as one write a block leaves them.
  start.WriteBlocks = TWriteBlocks::Large;
  start.Watch = ScriptedWatch(options.Quiet, streams.Progress || streams.Follower.Progress);
  start.Follower = streams.Follower;
  start.ProgressLine = streams.Progress;
  start.Out = streams.Out;
  start.Signals = TSignalEnding::Command;
  start.Monotonic = streams.Monotonic;
  return start;
}

// The "I" answer seeds from the clock before the first draw, and the seed is
// told so that the run can be repeated; false when that line is lost.
bool SeedFromClockAndTell() {
  SeedFromClock();
  char line[32];
  int n = std::snprintf(line, sizeof line, "seed: %u\n", static_cast<unsigned>(Run.RandomState));
  bool told = PutText(Run.Err, std::string_view(line, static_cast<size_t>(n)));
  told = std::fflush(Run.Err) == 0 && told && !std::ferror(Run.Err);
  CheckTermination();  // a signal that ended a waiting write
  return told;
}

void RunSteps(const TScriptedOptions& options, std::vector<TClaim>& claims) {
  for (const TStep& step : kSteps) {
    if ((step.Writes == &Run.AnswersFile && !options.Answers) ||
        (step.Writes == &Run.MergedFile && !options.Merged))
      continue;
    for (const TClaim& claim : claims)
      if (claim.File == step.Writes) WithdrawGiveBack(claim.Removal);  // it keeps what it holds
    BeginScriptedStep(step.Name);
    step.Work();
  }
  BeginScriptedStep(nullptr);
}

// What the run's output streams took: the report, on standard output closed
// at start (now /dev/null), is lost.
bool ReportWritten() {
  bool lost = std::fflush(Run.Out) != 0 || std::ferror(Run.Out) ||
              (Run.Out == stdout && StandardOutputClosedAtStart());
  CheckTermination();  // a signal that ended a waiting write
  return !lost;
}

}  // namespace

TRunStart CommandStart(FILE* err, TStopEnd end) {
  TRunStart start;
  start.Err = err;
  start.Signals = TSignalEnding::Command;
  start.Report = TellCommandStop;
  start.End = end;
  return start;
}

// The run-time error's message, from what the failure kept: "tablagen:
// FILE: OPERATION: Runtime error ...", and the host's reason. Allocates
// nothing: memory may have run out.
int TellCommandStop(TStopKind kind, int code, std::string_view report) {
  if (report.empty()) return code;
  if (kind != TStopKind::RunTimeError) {
    TellUser(Run.Err, "%.*s", static_cast<int>(report.size()), report.data());
    return code;
  }
  std::fflush(Run.Out);  // the report so far goes first
  report = WithoutLineEnd(report);
  char name[3 * TIOFailure::kNameMax + 1];
  size_t n = Cp852ToUtf8({IOFailure.Name, static_cast<size_t>(IOFailure.NameLen)}, name);
  name[n] = '\0';
  const char* operation = IOOperationName(IOFailure.Operation);
  char reason[128] = "";
  if (IOFailure.HostError != 0)
    std::snprintf(reason, sizeof reason, " (%s)", HostErrorText(IOFailure.HostError));
  TellUser(Run.Err, "%s%s%s%s%.*s%s", name, n > 0 ? ": " : "", operation,
           *operation != '\0' ? ": " : "", static_cast<int>(report.size()), report.data(), reason);
  return code;
}

void RunScripted(const TScriptedOptions& options, const TScriptedStreams& streams) {
  BeginRun(ScriptedStart(options, streams));
  std::vector<TClaim> claims = Claims(options);
  std::string why = RefuseNames(claims);
  RefuseIfAny(why.empty() ? RefuseScratchFile() : why);

  CatchRunSignals({TSignalEnding::Command, -1, StopInHandler});
  HoldStopSignals();  // each file is noted for removal before a signal can end the run
  why = MakeClaimedFiles(claims);
  LetStopSignalsIn();
  RefuseIfAny(why);
  for (const TClaim& claim : claims) *claim.TypedName = claim.Typed;

  bool seedTold = !options.Clock || SeedFromClockAndTell();
  RunSteps(options, claims);
  if (!ReportWritten()) Stop(TStopKind::Normal, kErrDiskWrite, "standard output: writing failed");
  if (!seedTold) Stop(TStopKind::Normal, kErrDiskWrite, "standard error: writing failed");
  Stop(TStopKind::Normal, kExitNormal);
}

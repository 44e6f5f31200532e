#include "program/scripted_run.h"

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

#include "dialogue/keyboard_input.h"
#include "dialogue/prompts.h"
#include "dialogue/run_state.h"
#include "generator/random_source.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/listing.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/console/console.h"
#include "platform/files/file_names.h"
#include "platform/files/new_file_check.h"
#include "platform/files/text_file.h"
#include "platform/process/io_result.h"
#include "platform/process/program_exit.h"
#include "platform/process/progress_line.h"
#include "platform/text/cp852.h"
#include "program/main_sequence.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);  // at most 10 a second
constexpr int kFirstTypedChar = 32;                            // the line input stores 32..255

enum class TStep { BaseData, KeyCheck, Queries, Merge };

// What the run is doing, for the progress line and the run-time error message.
struct TProgress {
  TStep Step = TStep::BaseData;
  bool Counting = false;  // the phase's answers are all taken: its listing has begun
  long long Done = 0;
  long long Total = 0;
  TClock::time_point Start;
  TClock::time_point LastDrawn;
};

// Where the key check's listing and answer line go.
enum class TRecording { Off, Listing, Answer };

// A file-name prompt refused a name after all (it appeared since the check).
struct TNameRefusedLate {};

// One scripted key. A key that needs a file open for writing is the first
// key after that file's name: if the prompt refused the name, it would
// otherwise be typed as the next name.
struct TScriptKey {
  int Key;
  const TTextFile* MustBeOpen;
};

// The keys of one phase's answers; the listing the phase writes is followed
// for the report and the progress line.
struct TAnswerConsole : TConsoleBackend {
  std::deque<TScriptKey> Keys;
  TProgress Progress;
  bool DrawProgress = false;
  TRecording Recording = TRecording::Off;
  bool TitleSeen = false;  // the listing's first line is the phase's title
  bool Quiet = false;
  FILE* Out = nullptr;
  std::string Line;  // the line being recorded, code page 852

  void Type(std::string_view keys, const TTextFile* mustBeOpen = nullptr) {
    for (unsigned char c : keys) {
      Keys.push_back({c, mustBeOpen});
      mustBeOpen = nullptr;
    }
  }

  int ReadKey(const TScreen&) override {
    if (Keys.empty()) throw TNameRefusedLate{};
    TScriptKey key = Keys.front();
    Keys.pop_front();
    if (key.MustBeOpen != nullptr && key.MustBeOpen->Mode != TFileMode::Output)
      throw TNameRefusedLate{};
    if (Keys.empty()) StartCounting();
    return key.Key;
  }

  void Written(std::string_view bytes, int width) override {
    if (Recording != TRecording::Off) Record(bytes, width);
    if (!Progress.Counting) return;
    // The base data shows one line per element, after the line of N; the
    // queries one key per separator.
    if (Progress.Step == TStep::BaseData && bytes == "\r\n") Advance(1);
    if (Progress.Step == TStep::Queries && bytes.size() == 1 && bytes[0] == kListingSeparator)
      Advance(1);
  }

  void StartCounting() {
    Progress.Counting = true;
    Progress.Done = Progress.Step == TStep::BaseData ? -1 : 0;  // the line of N comes first
    Progress.Start = TClock::now();
    Draw();
  }

  void Record(std::string_view bytes, int width) {
    if (width > static_cast<int>(bytes.size()))
      Line.append(static_cast<size_t>(width) - bytes.size(), ' ');
    Line.append(bytes);
    for (size_t end; (end = Line.find("\r\n")) != std::string::npos; Line.erase(0, end + 2))
      RecordLine(std::string_view(Line).substr(0, end));
  }

  void RecordLine(std::string_view line) {
    if (Recording == TRecording::Listing) {
      if (!TitleSeen) {
        TitleSeen = true;
        return;
      }
      // A listed key's count: its elements are checked.
      size_t colon = line.rfind(": ");
      if (colon != std::string_view::npos) {
        long long count = 0;
        for (char c : line.substr(colon + 2)) count = count * 10 + (c - '0');
        Advance(count);
      }
      if (Quiet) return;
    }
    std::string utf8 = Cp852ToUtf8(line);
    utf8 += '\n';
    std::fwrite(utf8.data(), 1, utf8.size(), Out);
  }

  void Advance(long long n) {
    Progress.Done += n;
    if (DrawProgress && TClock::now() - Progress.LastDrawn >= kRedrawEvery) Draw();
  }

  void Draw() {
    if (!DrawProgress) return;
    static constexpr const char* kPhaseNames[] = {"base data", "key check", "queries", "merge"};
    static constexpr const char* kUnits[] = {"elements", "elements", "keys", ""};
    int step = static_cast<int>(Progress.Step);
    TClock::time_point now = TClock::now();
    Progress.LastDrawn = now;
    char text[120];
    if (Progress.Step == TStep::Merge) {
      std::snprintf(text, sizeof text, "merge: copying the base data and the queries");
    } else {
      double seconds = std::chrono::duration<double>(now - Progress.Start).count();
      long long done = Progress.Done < 0 ? 0 : Progress.Done;
      std::snprintf(text, sizeof text, "%s: %lld/%lld %s, %.0f/s", kPhaseNames[step], done,
                    Progress.Total, kUnits[step], seconds > 0 ? done / seconds : 0.0);
    }
    ShowProgressLine(text);
  }
};

// The run in progress, for the exit handler.
struct TScriptedRun {
  TAnswerConsole Console;
  std::string BaseHost, QueryHost, MergedHost;  // bound host names
  FILE* Err = nullptr;
  TExitHandler NextHandler = nullptr;
};
TScriptedRun* gRun = nullptr;

const char* ReadOrWrite(int code) {
  return code == kErrDiskWrite ? "writing" : "reading";
}

// The file a failure of the current phase concerns. Each phase writes one
// file, so a short write is that file's; otherwise it is the file the phase
// reads, the base file while it is open.
void DescribeFailure(int code, std::string& file, const char*& operation) {
  const TScriptedRun& run = *gRun;
  operation = ReadOrWrite(code);
  switch (run.Console.Progress.Step) {
    case TStep::BaseData:
      file = run.BaseHost;
      operation = "writing";
      break;
    case TStep::KeyCheck:
      // It reads the base file, and writes and reads its scratch file: 100 is
      // a short record read, and once the base file is closed again every
      // failure is the scratch file's (2: it was gone when it was removed).
      if (code == kErrDiskWrite || code == kErrReadPastEnd ||
          (BaseFile.Mode == TFileMode::Closed &&
           ProbeNewFile(run.BaseHost) == TNewFileVerdict::Exists)) {
        file = kWorkFileName;
        operation = code == kErrDiskWrite      ? "writing"
                    : code == kErrReadPastEnd  ? "reading"
                    : code == kErrFileNotFound ? "removing"
                                               : "using";
      } else {
        file = run.BaseHost;
      }
      break;
    case TStep::Queries:
      file = code == kErrDiskWrite ? run.QueryHost : run.BaseHost;
      break;
    case TStep::Merge:
      file = code == kErrDiskWrite                ? run.MergedHost
             : BaseFile.Mode != TFileMode::Closed ? run.BaseHost
                                                  : run.QueryHost;
      break;
  }
}

// A run-time error: the message on standard error instead of the report on
// standard output, which holds the key check's report.
void ScriptedExit(int code, std::string_view report) {
  ClearProgressLine();
  if (code != kExitNormal && !report.empty()) {
    std::string file;
    const char* operation = "";
    DescribeFailure(code, file, operation);
    while (!report.empty() && (report.back() == '\n' || report.back() == '\r'))
      report.remove_suffix(1);
    std::fflush(gRun->Console.Out);
    std::fprintf(gRun->Err, "tablagen: %s: %s: %.*s\n", file.c_str(), operation,
                 static_cast<int>(report.size()), report.data());
    std::fflush(gRun->Err);
  }
  gRun->NextHandler(code, {});
}

// ---- Names ----

struct TName {
  const char* Option;
  std::string Typed;  // code page 852, as typed at the prompt
  std::string Host;   // the bound file name, UTF-8
};

// The refusal of a name, or empty when the file can be created.
std::string RefuseName(const std::string& given, TName& name) {
  if (!Utf8ToCp852(given, name.Typed))
    return std::string(name.Option) + ": '" + given +
           "' holds a character the file-name prompt cannot take";
  for (unsigned char c : name.Typed)
    if (c < kFirstTypedChar)
      return std::string(name.Option) + ": '" + given + "' holds a control character";
  TTextFile file;
  Assign(file, DataFileName(name.Typed));
  name.Host = HostFileName(file);
  if (NamesFileInCurrentFolder(name.Host, kWorkFileName))
    return name.Host + ": the key check's scratch file";
  switch (ProbeNewFile(name.Host)) {
    case TNewFileVerdict::Exists:
      return name.Host + ": the file already exists";
    case TNewFileVerdict::BadName:
      return name.Host + ": no file can be created under this name";
    case TNewFileVerdict::Creatable:
      break;
  }
  return {};
}

std::string RefuseNames(const TScriptedOptions& options, TName* names, int count) {
  const std::string* given[] = {&options.BaseName, &options.QueryName, &options.MergedName};
  for (int i = 0; i < count; ++i)
    if (std::string why = RefuseName(*given[i], names[i]); !why.empty()) return why;
  TNewFileIdentity ids[3];
  for (int i = 0; i < count; ++i)
    if (!IdentifyNewFile(names[i].Host, ids[i]))
      return names[i].Host + ": no file can be created under this name";
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (ids[i] == ids[j])
        return names[j].Host + ": " + names[i].Option + " and " + names[j].Option +
               " name the same file";
  return {};
}

// Puts back what a run changes for the whole process.
struct TRestore {
  TExitHandler Handler = CurrentExitHandler();
  ~TRestore() {
    ClearProgressLine();
    SetFileEncoding(TFileEncoding::Cp852);
    SetWriteBlocks(TWriteBlocks::LargeReserved);
    SetExitHandler(Handler);
    StartConsole(nullptr, 25, 0x07);  // the run's console is gone
    gRun = nullptr;
  }
};

}  // namespace

int RunScripted(const TScriptedOptions& options, const TScriptedStreams& streams) {
  TName names[3] = {{"--base", {}, {}}, {"--queries", {}, {}}, {"--merged", {}, {}}};
  int nameCount = options.Merged ? 3 : 2;
  if (std::string why = RefuseNames(options, names, nameCount); !why.empty()) {
    std::fprintf(streams.Err, "tablagen: %s\n", why.c_str());
    return kExitRefusedName;
  }

  TRestore restore;
  TScriptedRun run;
  run.BaseHost = names[0].Host;
  run.QueryHost = names[1].Host;
  run.MergedHost = options.Merged ? names[2].Host : std::string();
  run.Err = streams.Err;
  run.NextHandler = restore.Handler;
  gRun = &run;
  SetExitHandler(ScriptedExit);
  SetFileEncoding(options.Encoding);
  // Nothing looks at the files before the run ends: no stop needs to find
  // them as one write a block leaves them.
  SetWriteBlocks(TWriteBlocks::Large);

  TAnswerConsole& console = run.Console;
  console.Out = streams.Out;
  console.Quiet = options.Quiet;
  console.DrawProgress = streams.Progress;
  StartConsole(&console, 25, 0x07);
  ResetRunState();
  ResetKeyboardInput();

  // The "I" answer seeds from the clock before the first draw; a chosen seed
  // is the same start, answered "n".
  if (options.Clock) {
    SeedFromClock();
    std::fprintf(streams.Err, "seed: %u\n", static_cast<unsigned>(RandomState));
    std::fflush(streams.Err);
  } else {
    RandomState = options.Seed;
  }

  int prompted = 0;  // the name the current phase's file-name prompt takes
  auto phase = [&](TStep step, long long total) {
    console.Progress = TProgress{};
    console.Progress.Step = step;
    console.Progress.Total = total;
  };
  try {
    phase(TStep::BaseData, options.ElementCount);
    console.Type(names[0].Typed + "\r");
    console.Type(std::to_string(options.ElementCount) + "\r", &BaseFile);
    console.Type("n");
    GenerateBaseData();

    prompted = 1;
    phase(TStep::KeyCheck, options.ElementCount);
    console.StartCounting();
    console.Recording = TRecording::Listing;
    KeysRepeat = CheckKeyRepetition();
    console.Recording = TRecording::Answer;
    ShowKeyCheckAnswer(KeysRepeat);
    console.Recording = TRecording::Off;
    std::fflush(streams.Out);

    phase(TStep::Queries, options.QueryCount);
    console.Type(names[1].Typed + "\r");
    console.Type(std::to_string(options.QueryCount) + "\r", &QueryFile);
    GenerateQueries();

    prompted = 2;
    phase(TStep::Merge, 0);
    if (options.Merged)
      console.Type("I" + names[2].Typed + "\r");
    else
      console.Type("N");
    MergeFiles();
  } catch (const TNameRefusedLate&) {
    ClearProgressLine();
    std::fprintf(streams.Err,
                 "tablagen: %s: refused at the file-name prompt (it appeared meanwhile)\n",
                 names[prompted].Host.c_str());
    return kExitRefusedName;
  }
  ClearProgressLine();
  if (std::fflush(streams.Out) != 0 || std::ferror(streams.Out)) {
    std::fprintf(streams.Err, "tablagen: standard output: writing failed\n");
    return kErrDiskWrite;
  }
  return kExitNormal;
}

#include "program/scripted_watch.h"

#include <cstdio>
#include <cstring>

#include "phases/key_check.h"
#include "platform/process/progress_line.h"
#include "platform/process/user_text.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"

namespace {

constexpr int64_t kRedrawEveryNs = 100'000'000;  // at most 10 a second
constexpr int kAdvancesPerClockLook = 1024;

// How the progress line shows a unit: its name (none: no count shown), and
// how many of the unit make one shown (the key check passes each element
// twice).
struct TShownUnit {
  const char* Name;
  int PerShown;
};
// In the order of TWorkUnit.
constexpr TShownUnit kShownUnits[] = {
    {"elements", 1},           // Elements
    {"elements", 2},           // ScratchRecords
    {"keys", 1},               // Keys
    {nullptr, 1},              // CopySteps
    {"elements and keys", 1},  // AnswerSteps
};

void ClearProgressAtStop(TGiveBack&, TGiveBackForm) {
  ClearProgressLine(Run.ProgressLine);
}

// The step's progress as a terminal shows it, on the progress line and to
// the follower.
void DrawProgress() {
  TWorkProgress& p = Run.Progress;
  if (p.Step == nullptr || (!Run.ShowProgress && Run.Follower.Progress == nullptr)) return;
  int64_t now = Run.Monotonic();
  p.ShownNs = now;
  const TShownUnit& unit = kShownUnits[static_cast<int>(p.Unit)];
  char text[TProgressLine::kMax];
  if (unit.Name == nullptr) {
    std::snprintf(text, sizeof text, "%s: copying the base data and the queries", p.Step);
  } else {
    double seconds = static_cast<double>(now - p.StartedNs) / 1e9;
    long long done = p.Done / unit.PerShown;
    std::snprintf(text, sizeof text, "%s: %lld/%lld %s, %.0f/s", p.Step, done,
                  static_cast<long long>(p.Total / unit.PerShown), unit.Name,
                  seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
  }
  if (Run.ShowProgress) {
    AddGiveBack(TGiveBackKind::ProgressLine, ClearProgressAtStop);  // from the first line on
    ShowProgressLine(Run.ProgressLine, text);
  }
  if (Run.Follower.Progress != nullptr) Run.Follower.Progress(Run.Follower.Context, text);
}

void OnPlanned(void*, TWorkUnit, int64_t) {
  Run.Progress.StartedNs = Run.Monotonic();
  Run.Progress.Countdown = kAdvancesPerClockLook;
  DrawProgress();
}

// Cheap per call: the clock looked at now and then.
void OnAdvanced(void*, int64_t done) {
  TWorkProgress& p = Run.Progress;
  p.Done = done;
  if (--p.Countdown > 0) return;
  p.Countdown = kAdvancesPerClockLook;
  if (Run.Monotonic() - p.ShownNs >= kRedrawEveryNs) DrawProgress();
}

// One line of the key check's report, as its screen shows it, in UTF-8.
void WriteKeyCount(void*, const String40& key, int32_t count) {
  char line[kKeyCheckKeyWidth + 3 * String40::kMax + sizeof kKeyCheckCountSeparator + 16];
  size_t n = 0;
  for (int pad = kKeyCheckKeyWidth - key.Len; pad > 0; --pad) line[n++] = ' ';
  n += Cp852ToUtf8(key.View(), line + n);
  std::memcpy(line + n, kKeyCheckCountSeparator, sizeof kKeyCheckCountSeparator - 1);
  n += sizeof kKeyCheckCountSeparator - 1;
  n += static_cast<size_t>(std::snprintf(line + n, sizeof line - n, "%d\n", count));
  PutText(Run.Out, std::string_view(line, n));  // checked at the end (the report lost)
}

}  // namespace

TWorkWatch ScriptedWatch(bool quiet, bool progressShown) {
  TWorkWatch watch;
  watch.Planned = OnPlanned;
  watch.Advanced = progressShown ? OnAdvanced : nullptr;
  watch.KeyCounted = quiet ? nullptr : WriteKeyCount;
  return watch;
}

void BeginScriptedStep(const char* name) {
  Run.Progress.Step = name;
  if (Run.Follower.StepBegun != nullptr) Run.Follower.StepBegun(Run.Follower.Context, name);
}

#include "platform/run/stop.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/block_writer.h"
#include "platform/process/report_output.h"
#include "platform/run/run.h"

namespace {

// ---- The give-back list ----

// A free entry of the list for kind, not yet published; or -1 when the list
// is full.
int TakeEntry(TGiveBackKind kind, TGiveBackWork work, void* subject) {
  TGiveBackList& list = Run.GiveBacks;
  int n = list.Count.load(std::memory_order_acquire);
  if (n == TGiveBackList::kMax) return -1;
  TGiveBack& entry = list.Entries[n];
  entry.State.store(TGiveBack::kFree, std::memory_order_relaxed);
  entry.Kind = kind;
  entry.Work = work;
  entry.Subject = subject;
  entry.File = {};
  return n;
}

// The entry is whole: from now on a stop sees it.
void Publish(int place) {
  Run.GiveBacks.Entries[place].State.store(TGiveBack::kLive, std::memory_order_release);
  Run.GiveBacks.Count.store(place + 1, std::memory_order_release);
}

// Works through the list from the last entry added to the first. Inside a
// handler only the safe forms run, and nothing is marked: the process ends
// right after.
void GiveBackAll(TStopKind stop, bool inHandler) {
  TGiveBackList& list = Run.GiveBacks;
  for (int i = list.Count.load(std::memory_order_acquire) - 1; i >= 0; --i) {
    TGiveBack& entry = list.Entries[i];
    if (entry.State.load(std::memory_order_acquire) != TGiveBack::kLive) continue;
    TGiveBackForm form = GiveBackForm(entry.Kind, stop);
    if (inHandler && form == TGiveBackForm::Full) form = TGiveBackForm::Safe;
    if (form != TGiveBackForm::Skip) entry.Work(entry, form);
    if (!inHandler) entry.State.store(TGiveBack::kGivenBack, std::memory_order_release);
  }
}

// ---- The give-backs of the record's files ----

void GiveBackDataFile(TGiveBack& entry, TGiveBackForm form) {
  TTextFile& file = *static_cast<TTextFile*>(entry.Subject);
  if (form == TGiveBackForm::Full)
    WriteOutHeldBlocks(file.Blocks);
  else
    GiveBackReservedSpace(file.Blocks);
}

void RemoveFile(TGiveBack& entry, TGiveBackForm) {
  RemoveOwnFile(entry.File);
}

// ---- The run-time error report ----

constexpr size_t kReportMax = 64;

uint32_t Fnv1a(uint32_t h, std::string_view bytes) {
  for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
  return h;
}

std::string_view BaseName(const char* file) {
  std::string_view path = file;
  size_t slash = path.find_last_of('/');
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  return path;
}

// Writes the report into buf; returns its length. The first half of the
// location is a hash of the file's base name, the second the line. Inside a
// helper (caller given), the hash also takes the helper's line and the
// caller's file, and the line is the caller's.
size_t FormatRunErrorReport(char (&buf)[kReportMax], int code, const TSite* caller,
                            const char* file, unsigned line) {
  uint32_t h = Fnv1a(2166136261u, BaseName(file));
  if (caller != nullptr) {
    char lineText[16];
    int n = std::snprintf(lineText, sizeof lineText, ":%u>", line);
    h = Fnv1a(Fnv1a(h, std::string_view(lineText, static_cast<size_t>(n))), BaseName(caller->File));
    line = caller->Line;
  }
  unsigned segment = (h ^ (h >> 16)) & 0xFFFF;
  int n = std::snprintf(buf, sizeof buf, "Runtime error %03d at %04X:%04X.\r\n", code % 1000,
                        segment, line & 0xFFFF);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

[[noreturn]] void StopAtRunError(int code, const TSite* caller, const char* file, unsigned line) {
  CheckTermination();
  char buf[kReportMax];
  Stop(TStopKind::RunTimeError, code,
       std::string_view(buf, FormatRunErrorReport(buf, code, caller, file, line)));
}

}  // namespace

int AddGiveBack(TGiveBackKind kind, TGiveBackWork work, void* subject) {
  TGiveBackList& list = Run.GiveBacks;
  int n = list.Count.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i) {
    const TGiveBack& entry = list.Entries[i];
    if (entry.State.load(std::memory_order_acquire) == TGiveBack::kLive && entry.Kind == kind &&
        entry.Work == work && entry.Subject == subject)
      return i;
  }
  int place = TakeEntry(kind, work, subject);
  if (place >= 0) Publish(place);
  return place;
}

int AddFileRemoval(TGiveBackKind kind, const std::string& hostName, const TFileIdentity& identity) {
  TOwnFile file;
  if (!NoteOwnFile(file, hostName, identity)) return -1;
  int place = TakeEntry(kind, RemoveFile, nullptr);
  if (place < 0) return -1;
  Run.GiveBacks.Entries[place].File = file;
  Publish(place);
  return place;
}

void WithdrawGiveBack(int place) {
  if (place < 0 || place >= TGiveBackList::kMax) return;
  TGiveBack& entry = Run.GiveBacks.Entries[place];
  if (entry.State.load(std::memory_order_acquire) == TGiveBack::kLive)
    entry.State.store(TGiveBack::kWithdrawn, std::memory_order_release);
}

bool GiveBackAtStop(TTextFile& file) {
  bool theRecords = &file == &Run.BaseFile || &file == &Run.QueryFile || &file == &Run.MergedFile ||
                    &file == &Run.AnswersFile;
  return theRecords && AddGiveBack(TGiveBackKind::DataFile, GiveBackDataFile, &file) >= 0;
}

void EndProcess(TStopKind kind, int code, std::string_view report) {
  WriteReport(report);
  if (kind == TStopKind::Signal || kind == TStopKind::Fatal) EndBySignal(code);
  std::_Exit(code);
}

void Stop(TStopKind kind, int code, std::string_view report) {
  // A stop inside the stop's own work (a give-back or the front end's report
  // that fails) ends at once.
  if (Run.Stopping.exchange(1) == 0) {
    GiveBackAll(kind, false);
    if (Run.Report != nullptr) {
      code = Run.Report(kind, code, report);
      report = {};
    }
  }
  Run.Stopping.store(0);
  Run.End(kind, code, report);
  EndProcess(kind, code, report);  // an End that returned still ends the run
}

void StopInHandler(int) {
  int savedErrno = errno;
  Run.Stopping.store(1);
  GiveBackAll(Run.Signals == TSignalEnding::Command ? TStopKind::Signal : TStopKind::Fatal, true);
  errno = savedErrno;
}

void StopForTermination() {
  int sig = TerminationSignal;
  if (Run.Signals == TSignalEnding::Command) Stop(TStopKind::Signal, sig);
  Stop(TStopKind::Termination, 128 + sig);
}

void RunError(int code, const char* file, unsigned line) {
  StopAtRunError(code, nullptr, file, line);
}

void RunError(int code, const TSite& caller, const char* file, unsigned line) {
  StopAtRunError(code, &caller, file, line);
}

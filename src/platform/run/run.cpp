/*
 * Holds the one run record and carries it from run to run. BeginRun sets the ending and clears the
 * stop state and pending flags before it resets the files and takes the front end's choices; Begun
 * turns true last. EndRun drops files and callbacks but leaves the answers and screen for the next
 * BeginRun to overwrite.
 */
#include "platform/run/run.h"

#include "platform/process/io_result.h"

TRun Run;

namespace {

// A data file of the record, as the run writes it.
void StartDataFile(TTextFile& f, const TRunStart& start, const std::string& hostName) {
  ResetTextFile(f);
  f.Encoding = start.Encoding;
  f.WriteBlocks = start.WriteBlocks;
  if (!hostName.empty()) AssignHost(f, hostName);
}

void EmptyGiveBacks() {
  TGiveBackList& list = Run.GiveBacks;
  // Count drops first, so a handler that starts walking the list during the loop finds no entries.
  list.Count.store(0, std::memory_order_release);
  for (TGiveBack& entry : list.Entries) entry.State.store(TGiveBack::kFree);
}

}  // namespace

void BeginRun(const TRunStart& start) {
  if (Run.Begun) EndRun();
  // How the run ends comes first: memory may run out in what follows.
  Run.Out = start.Out;
  Run.Err = start.Err;
  Run.Signals = start.Signals;
  Run.Report = start.Report;
  // Stop calls End without a null test, so a missing one becomes EndProcess.
  Run.End = start.End != nullptr ? start.End : EndProcess;
  EmptyGiveBacks();
  // Left at 1, this would make the next Stop skip the give-backs and the report.
  Run.Stopping.store(0);
  InOutRes = 0;
  IOFailure = {};
  BreakPressed = 0;
  TerminationSignal = 0;
  ContinueRequested = 0;
  TerminalWriteBroken = 0;

  Run.BaseFileName.clear();
  Run.QueryFileName.clear();
  Run.MergedFileName.clear();
  Run.AnswersFileName.clear();
  Run.ElementCount = start.ElementCount;
  Run.QueryCount = start.QueryCount;
  Run.KeysRepeat = false;
  Run.Merge = start.Merge;

  StartDataFile(Run.BaseFile, start, start.BaseHostName);
  StartDataFile(Run.QueryFile, start, start.QueryHostName);
  StartDataFile(Run.MergedFile, start, {});
  StartDataFile(Run.AnswersFile, start, start.AnswersHostName);
  ResetRecordFile(Run.WorkFile);
  ResetTextFile(Run.Input);
  Run.Reading = nullptr;

  Run.RandomState = start.RandomState;
  Run.TimeOfDay = start.TimeOfDay;
  Run.Monotonic = start.Monotonic;

  Run.Screen = {};  // no console until one is started
  Run.TextAttribute = Run.StartupAttribute = kStandardAttribute;
  Run.PendingScanCode = 0;
  Run.Backend = nullptr;

  Run.Watch = start.Watch;
  Run.Progress = {};
  Run.ProgressLine = {};
  Run.Follower = start.Follower;
  Run.ShowProgress = start.ProgressLine;
  Run.Begun = true;
}

void EndRun() {
  ReleaseRunSignals();
  // The entries are dropped without running their work, so a file still listed for removal stays
  // on disk.
  EmptyGiveBacks();
  for (TTextFile* f :
       {&Run.BaseFile, &Run.QueryFile, &Run.MergedFile, &Run.AnswersFile, &Run.Input})
    ResetTextFile(*f);
  ResetRecordFile(Run.WorkFile);
  Run.Reading = nullptr;
  Run.Backend = nullptr;
  Run.Watch = {};
  Run.Follower = {};
  Run.Report = nullptr;
  Run.End = EndProcess;
  Run.Stopping.store(0);
  Run.Begun = false;
}

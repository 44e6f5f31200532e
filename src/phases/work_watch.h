// How the phases tell the run's watch (platform/run/work_watch.h) about
// their work: one inline call an event; an event nobody watches costs a
// load and a branch. The run keeps what was planned (Run.Progress), for the
// watch to read.
#pragma once

#include <cstdint>

#include "platform/run/run.h"
#include "platform/text/string40.h"

inline void WatchPlanned(TWorkUnit unit, int64_t total) {
  Run.Progress.Unit = unit;
  Run.Progress.Total = total;
  Run.Progress.Done = 0;
  if (Run.Watch.Planned != nullptr) Run.Watch.Planned(Run.Watch.Context, unit, total);
}

inline void WatchItemBegun(int32_t number) {
  if (Run.Watch.ItemBegun != nullptr) Run.Watch.ItemBegun(Run.Watch.Context, number);
}

inline void WatchItemWritten(TItemPart part, const String40& text) {
  if (Run.Watch.ItemWritten != nullptr) Run.Watch.ItemWritten(Run.Watch.Context, part, text);
}

// After each unit of work, with the units done so far in this phase's work.
inline void ReportAdvance(int64_t done) {
  if (Run.Watch.Advanced != nullptr) Run.Watch.Advanced(Run.Watch.Context, done);
}

inline void WatchKeyCounted(const String40& key, int32_t count) {
  if (Run.Watch.KeyCounted != nullptr) Run.Watch.KeyCounted(Run.Watch.Context, key, count);
}

inline void WatchFinished() {
  if (Run.Watch.Finished != nullptr) Run.Watch.Finished(Run.Watch.Context);
}

// How the phases' work is watched: listed on the console as it goes (the
// dialogue's screens), and told to a progress hook (a scripted run's
// progress line and report). The dialogue lists and leaves the hook empty; a
// scripted run shows no screen and fills the hook.
#pragma once

#include <cstdint>

#include "platform/text/string40.h"

struct TWorkWatch {
  // The work writes its listing to the console: the base data's elements,
  // the key check's keys, the query keys.
  bool Listing = true;
  // After each unit of work, with the units done so far in this phase's
  // work: elements written (base data, N in all); records written to the
  // scratch file and then records counted (key check, 2R in all); keys
  // written (queries, M in all); copy steps (merge: a line, or the run of
  // whole lines a read block holds, copied at once).
  void (*Advanced)(int64_t done) = nullptr;
  // The key check's report: each distinct key with its count, in the order
  // of first occurrence.
  void (*KeyCounted)(const String40& key, int32_t count) = nullptr;
};
extern TWorkWatch WorkWatch;

// Tells the hook, if there is one: one load and a branch when there is none.
inline void ReportAdvance(int64_t done) {
  if (WorkWatch.Advanced != nullptr) WorkWatch.Advanced(done);
}

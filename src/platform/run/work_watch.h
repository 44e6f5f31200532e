// How the phases' work is watched: a small set of events that carry their
// units, as ninja's Status is a set of calls. The run record holds one
// watch, which each front end fills with its own: the dialogue's listing on
// screen (phases/listing.h), the scripted run's progress line and report,
// the page's repaint. The phases tell it through phases/work_watch.h; an
// event nobody watches costs a load and a branch.
#pragma once

#include <cstdint>

#include "platform/text/string40.h"

// What a phase's work counts, and so what the number of Advanced means.
enum class TWorkUnit : uint8_t {
  Elements,        // base data: elements written (N in all)
  ScratchRecords,  // key check: records written to the scratch file, then counted (2N)
  Keys,            // queries: keys written (M)
  CopySteps,       // merge: a line, or the whole lines a read block holds (no total)
  AnswerSteps,     // answers: elements read, keys read, answer lines written (N + 2M)
};

// A part of a listed item, as it has been written to its file.
enum class TItemPart : uint8_t { Name, Address, Phone, Key };

struct TWorkWatch {
  void* Context = nullptr;  // given to every event
  // A phase's work begins, its first line written: what it counts and how
  // many in all (0: not known).
  void (*Planned)(void* context, TWorkUnit unit, int64_t total) = nullptr;
  // Item number (an element, a query key) begins, before it is made.
  void (*ItemBegun)(void* context, int32_t number) = nullptr;
  // A part of the item has been written to its file.
  void (*ItemWritten)(void* context, TItemPart part, const String40& text) = nullptr;
  // After each unit of work: the units done so far in this phase's work.
  void (*Advanced)(void* context, int64_t done) = nullptr;
  // The key check's report: each distinct key with its count, in the order
  // of first occurrence.
  void (*KeyCounted)(void* context, const String40& key, int32_t count) = nullptr;
  // The phase's work has ended, its files closed.
  void (*Finished)(void* context) = nullptr;
};

// What a progress display keeps of the work under way.
struct TWorkProgress {
  const char* Step = nullptr;  // the step's name, shown first; none: nothing to show
  TWorkUnit Unit = TWorkUnit::Elements;
  int64_t Total = 0;      // in Unit
  int64_t Done = 0;       // in Unit, as the progress display last heard
  int64_t StartedNs = 0;  // when the step began, by the run's monotonic clock
  int64_t ShownNs = 0;    // when it was last shown
  int Countdown = 0;      // advances until the clock is looked at again
};

// Someone following a run besides its streams (a benchmark, a page): told
// as each step begins, with its name ("base data", "key check", "queries",
// "answers", "merge"), and once more with nullptr when the last one has
// ended; and given the progress line as a terminal shows it, as each step
// begins and every so often while it works.
struct TRunFollower {
  void (*StepBegun)(void* context, const char* step) = nullptr;
  void (*Progress)(void* context, const char* line) = nullptr;
  void* Context = nullptr;
};

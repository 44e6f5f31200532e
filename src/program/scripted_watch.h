// A scripted run's watch: the progress line (on a terminal, and for a
// follower) and the key check's report on the run's report stream.
#pragma once

#include "platform/run/work_watch.h"

// The watch: the key check's report unless quiet, and the progress of each
// step's work when it is shown (on a terminal or to a follower).
TWorkWatch ScriptedWatch(bool quiet, bool progressShown);
// A step of the run begins (nullptr: the last one has ended): its name is
// shown before its progress, and the follower is told.
void BeginScriptedStep(const char* name);

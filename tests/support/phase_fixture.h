// Runs phases against scripted keys from a fresh run record and state 0, their
// work listed on the screen as the dialogue lists it.
#pragma once

#include <string>
#include <vector>

#include "support/console_fixture.h"

class PhaseTest : public ConsoleTest {
 protected:
  void SetUp() override;
  // Begins a run afresh, as SetUp does: the colours the main sequence sets
  // before the first phase.
  void BeginPhaseRun(const TRunStart& start = TestStart());

  // Phase 1 with the given file name (without ".dat") and count, not asking
  // for random data.
  void RunBaseData(const std::string& name, int count);
  void RunQueries(const std::string& name, int count);

  // The lines of a file, CR LF removed; fails the test on a line not ended
  // by CR LF.
  static std::vector<std::string> Lines(const std::string& fileName);
};

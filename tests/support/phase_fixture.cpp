/*
 * Runs single phases by queueing all their answers before the call, as nobody can type while a
 * phase runs. The order of the keys must match the order of the phase's questions.
 */
#include "support/phase_fixture.h"

#include "phases/base_data.h"
#include "phases/queries.h"
#include "platform/console/console.h"

void PhaseTest::SetUp() {
  ConsoleTest::SetUp();
  BeginPhaseRun();
}

void PhaseTest::BeginPhaseRun(const TRunStart& start) {
  BeginTestRun(start);
  SetForeground(0);
  SetBackground(15);
}

void PhaseTest::RunBaseData(const std::string& name, int count) {
  Keys.Type(name + "\r" + std::to_string(count) + "\r" + "n");
  GenerateBaseData();
}

void PhaseTest::RunQueries(const std::string& name, int count) {
  Keys.Type(name + "\r" + std::to_string(count) + "\r");
  GenerateQueries();
}

std::vector<std::string> PhaseTest::Lines(const std::string& fileName) {
  std::string bytes = ReadFile(fileName);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    // For "a\r\nb\r\n" the ends are 1 and 4 and start goes 0, 3, 6, which equals the size and
    // stops the loop.
    if (end == std::string::npos) {
      ADD_FAILURE() << fileName << ": last line has no CR LF";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

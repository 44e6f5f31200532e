/*
 * Gives each test a fresh temporary folder as its current folder and a run on scripted keys, and
 * takes both away afterwards. A stop inside the run ends in ThrowingEnd, whose exception
 * ExpectExit catches, so the test process lives on to look at the screen model and the files.
 * Relative file names land in the temporary folder as long as the current folder stays unchanged.
 */
#include "support/console_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

#include "dialogue/keyboard_input.h"
#include "platform/console/console.h"
#include "platform/process/signals.h"
#include "program/main_sequence.h"

void ThrowingEnd(TStopKind, int code, std::string_view report) {
  throw TProgramExit{code, std::string(report)};
}

namespace {

// A new empty folder of its own in the system's temporary folder.
std::filesystem::path MakeTestFolder() {
  static std::mt19937_64 draws{std::random_device{}()};
  for (;;) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("tablagen-test-" + std::to_string(draws() % 1000000000));
    // False means the folder already exists, so another number is drawn; other failures throw.
    if (std::filesystem::create_directory(folder)) return folder;
  }
}

}  // namespace

std::filesystem::path HostPath(std::string_view utf8) {
  return std::filesystem::path(
      std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

void TTestConsole::TerminateAt(std::string_view bytes, int sig) {
  TerminateBytes = bytes;
  TerminateSignal = sig;
}

void TTestConsole::Written(std::string_view bytes, int) {
  if (TerminateSignal != 0 && bytes == TerminateBytes) {
    NoteTermination(TerminateSignal);
    // Disarmed after the first match, so a later write of the same bytes records nothing.
    TerminateSignal = 0;
  }
}

void ConsoleTest::SetUp() {
  OldFolder = std::filesystem::current_path();
  Folder = MakeTestFolder();
  std::filesystem::current_path(Folder);
  BeginTestRun();
}

void ConsoleTest::TearDown() {
  EndRun();
  // Step out before the removal, since Windows refuses to delete a current folder.
  std::filesystem::current_path(OldFolder);
  std::error_code ec;
  std::filesystem::remove_all(Folder, ec);
}

TRunStart ConsoleTest::TestStart() {
  TRunStart start = DialogueStart();
  start.End = ThrowingEnd;
  return start;
}

void ConsoleTest::BeginTestRun(const TRunStart& start) {
  BeginRun(start);
  StartConsole(&Keys);
  OpenKeyboardInput();
}

TProgramExit ConsoleTest::ExpectExit(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const TProgramExit& e) {
    return e;
  }
  ADD_FAILURE() << "the run did not end";
  return {-1, {}};
}

std::string ConsoleTest::Row(int row) const {
  std::string text = RowText(::Run.Screen, row);
  // "ab  " gives 1, so erasing starts at 2; an all-blank row gives npos, which wraps to 0 and
  // empties the text.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ConsoleTest::ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void ConsoleTest::WriteFileBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// A test fixture that runs program code against the screen model with
// scripted keys, in a fresh temporary folder: each case begins a run as the
// dialogue does, whose last act is a TProgramExit exception (every give-back
// of a stop runs as in the program). A termination signal can be made to
// arrive while a chosen write statement is written.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console/scripted_console.h"
#include "platform/run/run.h"

struct TProgramExit {
  int Code;
  std::string Report;
};

// Scripted keys, and SIGTERM or SIGHUP recorded as its handler would record
// it while the first write statement of the given bytes is written.
struct TTestConsole : TScriptedConsole {
  void TerminateAt(std::string_view bytes, int sig);
  void Written(std::string_view bytes, int width) override;

 private:
  std::string TerminateBytes;
  int TerminateSignal = 0;
};

// The test's last act of a run: throws TProgramExit.
void ThrowingEnd(TStopKind kind, int code, std::string_view report);

// The path of a file named in UTF-8, as the program names its files: a
// narrow name is the system's code page on Windows, not UTF-8.
std::filesystem::path HostPath(std::string_view utf8);

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The dialogue's start, ending by a throw.
  static TRunStart TestStart();
  // Begins a run afresh from start, on the scripted keys, the keyboard open.
  void BeginTestRun(const TRunStart& start = TestStart());

  // Runs fn, which must end the run; returns how it ended.
  TProgramExit ExpectExit(const std::function<void()>& fn);
  // Row text of the screen model, trailing blanks removed (code page 852).
  std::string Row(int row) const;
  // The whole content of a file in the test folder.
  static std::string ReadFile(const std::string& name);
  static void WriteFileBytes(const std::string& name, const std::string& bytes);

  TTestConsole Keys;
  std::filesystem::path Folder;

 private:
  std::filesystem::path OldFolder;
};

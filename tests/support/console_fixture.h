// A test fixture that runs program code against the screen model with
// scripted keys, in a fresh temporary folder, and turns the end of the run
// into a TProgramExit exception.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/console/scripted_console.h"

struct TProgramExit {
  int Code;
  std::string Report;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs fn, which must end the run; returns how it ended.
  TProgramExit ExpectExit(const std::function<void()>& fn);
  // Row text of the screen model, trailing blanks removed (code page 852).
  std::string Row(int row) const;
  // The whole content of a file in the test folder.
  static std::string ReadFile(const std::string& name);
  static void WriteFileBytes(const std::string& name, const std::string& bytes);

  TScriptedConsole Keys;
  std::filesystem::path Folder;

 private:
  std::filesystem::path OldFolder;
};

/*
 * Makes a temporary folder for a test and runs a script in one through popen, putting a cd and the
 * variables in front of it and gathering the output until the shell closes its end.
 */
#include "e2e/shell_run.h"

#include <stdlib.h>

#include <cstdio>

namespace fs = std::filesystem;

TFolder::TFolder() {
  char pattern[] = "/tmp/tablagen-shell-XXXXXX";
  if (mkdtemp(pattern) != nullptr) Path = pattern;
}

TFolder::~TFolder() {
  std::error_code ignored;
  fs::remove_all(Path, ignored);
}

std::string RunInShell(const fs::path& folder, const std::string& script) {
  const std::string program = TABLAGEN_BINARY;
  // The exit after a failed cd keeps the script from running in whatever folder the test process
  // is in.
  std::string command = "cd '" + folder.string() + "' || exit; T='" + program + "'; PATH='" +
                        fs::path(program).parent_path().string() + "':$PATH; " + script;
  FILE* shell = popen(command.c_str(), "r");
  if (shell == nullptr) return "(no shell)";
  std::string printed;
  char buf[256];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, shell)) > 0;) printed.append(buf, n);
  pclose(shell);
  return printed;
}

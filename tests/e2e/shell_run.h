// Shell scripts run as a user types command lines: in a folder of their own,
// with the program on PATH (and as "$T").
#pragma once

#include <filesystem>
#include <string>

// A folder of its own under /tmp, removed with the object.
struct TFolder {
  std::filesystem::path Path;
  TFolder();
  ~TFolder();
  TFolder(const TFolder&) = delete;
  TFolder& operator=(const TFolder&) = delete;
};

// Runs script under sh in folder, the program's folder first on PATH and
// the program as "$T"; returns what the script printed on standard output.
std::string RunInShell(const std::filesystem::path& folder, const std::string& script);

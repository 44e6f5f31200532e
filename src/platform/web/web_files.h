// The files a run in the page wrote: every regular file of the page's memory,
// found when the run ends, to be offered for download.
#pragma once

#include <string>
#include <vector>

struct TWrittenFile {
  std::string Path;   // where it lies
  std::string Shown;  // relative to the run's folder when it lies below it, else Path
  std::string Name;   // its own name, for the download
};

// The regular files below root at any depth, each folder's files in the order
// the folder lists them, then its subfolders'; the folders in skip (paths as
// root's are written) and what lies below them are left out. folder is the
// run's current folder.
std::vector<TWrittenFile> ListWrittenFiles(const std::string& root, const std::string& folder,
                                           const std::vector<std::string>& skip);

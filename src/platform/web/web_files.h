// The files a run wrote: every regular file of the page's memory, found when
// the run ends, to be offered for download under a name that every browser
// saves as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TWrittenFile {
  std::string Path;   // where it lies
  std::string Shown;  // relative to the run's folder when it lies below it, else Path
  std::string Name;   // the download's name (SafeDownloadName), one of its own in the run
};

// The regular files below root at any depth, each folder's files in the order
// the folder lists them, then its subfolders'; the folders in skip (paths as
// root's are written) and what lies below them are left out. folder is the
// run's current folder.
std::vector<TWrittenFile> ListWrittenFiles(const std::string& root, const std::string& folder,
                                           const std::vector<std::string>& skip);

// A name a browser saves a download under unchanged, made from a file's
// name as shown (UTF-8): every folder separator, every character a file
// system refuses (< > : " | ? * \ and control characters) becomes '_', and
// so does a blank at either end and a dot at the end; a name that is empty,
// begins with a dot or is a device name of DOS (CON, NUL, COM1 ...) before
// its extension gets a '_' in front.
std::string SafeDownloadName(std::string_view shown);

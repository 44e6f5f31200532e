/*
 * Gathers files by a recursive walk whose levels all append to one vector, silently passing over
 * folders that cannot be opened and entries that cannot be examined.
 */
#include "platform/web/web_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace {

std::string Joined(const std::string& folder, const char* name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void Walk(const std::string& folder, const std::string& runFolder,
          const std::vector<std::string>& skip, std::vector<TWrittenFile>& files) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> subfolders;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = Joined(folder, entry->d_name);
    struct stat st;
    // lstat does not follow symbolic links, so they are neither listed nor entered and cannot lead
    // the walk in circles.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (std::find(skip.begin(), skip.end(), path) == skip.end()) subfolders.push_back(path);
    } else if (S_ISREG(st.st_mode)) {
      // The empty name adds a closing slash: with run folder "/a/b", "/a/bc/x" does not count as
      // below it.
      std::string prefix = Joined(runFolder, "");
      bool below = path.compare(0, prefix.size(), prefix) == 0;
      files.push_back({path, below ? path.substr(prefix.size()) : path, name});
    }
  }
  closedir(dir);
  // Descending after closedir keeps one directory stream open at a time, however deep the tree.
  for (const std::string& sub : subfolders) Walk(sub, runFolder, skip, files);
}

}  // namespace

std::vector<TWrittenFile> ListWrittenFiles(const std::string& root, const std::string& folder,
                                           const std::vector<std::string>& skip) {
  std::vector<TWrittenFile> files;
  Walk(root, folder, skip, files);
  return files;
}

/*
 * Walks a folder tree for regular files and gives each a download name. Walk collects paths and
 * shown names first; ListWrittenFiles then cleans each shown name and makes it unique, in the
 * order found, so the first file of a clashing set keeps its plain name.
 */
#include "platform/web/web_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

std::string Joined(const std::string& folder, const char* name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void Walk(const std::string& folder, const std::string& runFolder,
          const std::vector<std::string>& skip, std::vector<TWrittenFile>& files) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  // Walked only after closedir, so one folder is open at a time however deep the tree goes.
  std::vector<std::string> subfolders;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = Joined(folder, entry->d_name);
    struct stat st;
    // lstat does not follow symbolic links, so a link is neither folder nor file here and cannot
    // lead the walk in a circle.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (std::find(skip.begin(), skip.end(), path) == skip.end()) subfolders.push_back(path);
    } else if (S_ISREG(st.st_mode)) {
      // The ending slash keeps "/home/web_user2/a" from counting as below "/home/web_user".
      std::string prefix = Joined(runFolder, "");
      bool below = path.compare(0, prefix.size(), prefix) == 0;
      files.push_back({path, below ? path.substr(prefix.size()) : path, {}});
    }
  }
  closedir(dir);
  for (const std::string& sub : subfolders) Walk(sub, runFolder, skip, files);
}

// Bytes from 0x80 up pass, which keeps UTF-8 sequences whole.
bool RefusedByFileSystems(unsigned char c) {
  return c < 0x20 || c == 0x7F ||
         std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsDeviceName(std::string_view stem) {
  std::string upper;
  for (char c : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 &&
         (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) && upper[3] >= '1' &&
         upper[3] <= '9';
}

// name with "_2", "_3" ... before its extension until no other file of the
// run has it.
std::string OwnName(const std::string& name, std::set<std::string>& taken) {
  std::string candidate = name;
  size_t dot = name.find_last_of('.');
  if (dot == 0 || dot == std::string::npos) dot = name.size();
  // insert both tests and reserves the name: a second "a.txt" becomes "a_2.txt", a third
  // "a_3.txt".
  for (int n = 2; !taken.insert(candidate).second; ++n)
    candidate = name.substr(0, dot) + "_" + std::to_string(n) + name.substr(dot);
  return candidate;
}

}  // namespace

std::vector<TWrittenFile> ListWrittenFiles(const std::string& root, const std::string& folder,
                                           const std::vector<std::string>& skip) {
  std::vector<TWrittenFile> files;
  Walk(root, folder, skip, files);
  std::set<std::string> taken;
  // Uniqueness is settled after cleaning, because "a/b" and "a_b" both clean to "a_b".
  for (TWrittenFile& file : files) file.Name = OwnName(SafeDownloadName(file.Shown), taken);
  return files;
}

std::string SafeDownloadName(std::string_view shown) {
  std::string name;
  for (char c : shown) name += RefusedByFileSystems(static_cast<unsigned char>(c)) ? '_' : c;
  for (size_t i = 0; i < name.size() && name[i] == ' '; ++i) name[i] = '_';
  for (size_t i = name.size(); i > 0 && (name[i - 1] == ' ' || name[i - 1] == '.'); --i)
    name[i - 1] = '_';
  // Tested after the replacements: "con.txt" becomes "_con.txt", but "CON." is already "CON_" and
  // needs no prefix.
  if (name.empty() || name[0] == '.' ||
      IsDeviceName(std::string_view(name).substr(0, name.find('.'))))
    name.insert(0, "_");
  return name;
}

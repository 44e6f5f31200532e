// Questions about host file names, and the one name the program keeps for
// itself.
#pragma once

#include <string>
#include <string_view>

// The key check's scratch file, created and removed in the current folder;
// refused as a data file in any spelling.
inline constexpr char kWorkFileName[] = "_munka_.dat";

// True when hostName names the scratch file, in any spelling
// (NamesFileInCurrentFolder): a name no data file may have.
bool NamesTheScratchFile(const std::string& hostName);

// True when a and b are the same but for the letter case of A-Z.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The folder part of a host name ("." when it has none, "/" for the root) and
// its last part, the file's name in that folder.
void SplitHostName(const std::string& hostName, std::string& folder, std::string& base);

// True when hostName names the file baseName of the current folder, in any
// spelling: "./x", ".//x", "dir/../x", a link to the current folder, the
// folder's full path, and in any letter case of A-Z (a file system that
// ignores case, such as vfat or a casefolded folder, makes "X" the file "x").
// A name whose folder does not exist names no file.
bool NamesFileInCurrentFolder(const std::string& hostName, std::string_view baseName);

// True when both host names lead to one existing file (same device and
// inode), links followed: another spelling of the same file.
bool NameTheSameFile(const std::string& hostName, const std::string& otherName);

// The standard stream hostName leads to (same device and inode, links
// followed): 1 for standard output, 2 for standard error, 0 for neither.
int StandardStreamNamed(const std::string& hostName);

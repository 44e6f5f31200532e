// Questions about host file names, and the one name the program keeps for
// itself.
#pragma once

#include <string>
#include <string_view>

// The key check's scratch file, created and removed in the current folder;
// refused as a data file in any spelling.
inline constexpr char kWorkFileName[] = "_munka_.dat";

// True when hostName names the file baseName of the current folder, in any
// spelling: "./x", ".//x", "dir/../x", a link to the current folder, or the
// folder's full path. A name whose folder does not exist names no file.
bool NamesFileInCurrentFolder(const std::string& hostName, std::string_view baseName);

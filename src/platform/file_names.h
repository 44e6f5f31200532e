// Questions about host file names.
#pragma once

#include <string>
#include <string_view>

// True when hostName names the file baseName of the current folder, in any
// spelling and letter case: "./x", ".//x", "dir/../x", "X", a link to the
// current folder, or the folder's full path. A name whose folder does not exist names no file.
bool NamesFileInCurrentFolder(const std::string& hostName, std::string_view baseName);

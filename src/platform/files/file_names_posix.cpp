/*
 * Splits at the last slash: "a/b" gives "a" and "b", "/x" gives "/" and "x".
 */
#include "platform/files/file_names.h"

void SplitHostName(const std::string& hostName, std::string& folder, std::string& base) {
  size_t slash = hostName.find_last_of('/');
  if (slash == std::string::npos) {
    folder.assign(1, '.');
    base = hostName;
  } else {
    folder = slash == 0 ? "/" : hostName.substr(0, slash);
    base = hostName.substr(slash + 1);
  }
}

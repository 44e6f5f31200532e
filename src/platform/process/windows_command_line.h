// A Windows command line split into its arguments, as the C run-time splits
// it for argv: Windows hands a program one line of UTF-16, not a list.
// Plain code, so it is tested on every system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The arguments after the program's name. The name ends at the first blank
// or tab outside double quotes (which it may hold, a path with blanks).
// Then the arguments are apart by blanks and tabs; double quotes take blanks
// into an argument and are not part of it; within quotes "" is one quote;
// backslashes are as they are, but before a quote, where 2n of them are n
// and the quote is a quote mark, and 2n + 1 are n and a literal quote.
std::vector<std::u16string> SplitWindowsCommandLine(std::u16string_view line);

// The file names Windows refuses or takes for something else, as the
// Windows edition refuses them before it asks the system: plain code, so it
// is tested on every system.
#pragma once

#include <string_view>

// True when the host name (UTF-8, parts apart by '/' or '\') is no name for
// a data file on Windows:
//   - its last part is a device's name (nul, con, prn, aux, com1-com9,
//     com¹-com³, lpt1-lpt9, lpt¹-lpt³, conin$, conout$) in any letter case,
//     with any extension and blanks before it;
//   - it holds one of ? * < > | : " (but for the colon of a drive letter at
//     its start);
//   - a folder part ends in a dot or a blank (but "." and "..").
bool WindowsRefusesName(std::string_view host);
// True when name starts with a drive letter and its colon ("C:").
bool StartsWithDrive(std::string_view name);

// Windows gives the command line in UTF-16: taken from GetCommandLineW and
// split as the C run-time splits it, each argument in UTF-8, so that
// accented names reach the program whatever the code page. (The run-time's
// own argv holds the ANSI code page's form; CommandLineToArgvW would bring
// shell32, whose loading takes a start several times as long under Wine.)
#include <windows.h>

#include "platform/process/program_arguments.h"
#include "platform/process/windows_command_line.h"
#include "platform/text/utf16.h"

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> utf8;
  for (const std::u16string& argument :
       SplitWindowsCommandLine(reinterpret_cast<const char16_t*>(GetCommandLineW())))
    utf8.push_back(Utf16ToUtf8(argument));
  return utf8;
}

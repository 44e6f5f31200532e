// Windows command lines split as the C run-time splits them.
#include "platform/process/windows_command_line.h"

#include <gtest/gtest.h>

namespace {

struct TLineCase {
  std::u16string Line;
  std::vector<std::u16string> Arguments;
};

// The examples of Microsoft's "Parsing C command-line arguments", and the
// program's name as the shells write it.
const TLineCase kLines[] = {
    {u"t.exe \"abc\" d e", {u"abc", u"d", u"e"}},
    {u"t.exe a\\\\b d\"e f\"g h", {u"a\\\\b", u"de fg", u"h"}},
    {u"t.exe a\\\\\\\"b c d", {u"a\\\"b", u"c", u"d"}},
    {u"t.exe a\\\\\\\\\"b c\" d e", {u"a\\\\b c", u"d", u"e"}},
    {u"t.exe a\"b\"\" c d", {u"ab\" c d"}},
    {u"\"C:\\Program Files\\t.exe\" --base \"my file\"", {u"--base", u"my file"}},
    {u"C:\\x\\t.exe\t--elements   12 ", {u"--elements", u"12"}},
    {u"t.exe", {}},
    {u"t.exe   ", {}},
    {u"", {}},
    {u"t.exe \"\" x", {u"", u"x"}},
    {u"t.exe árvíztűrő", {u"árvíztűrő"}},
    {u"t.exe a\\b\\ c\\", {u"a\\b\\", u"c\\"}},
    {u"t.exe \"unclosed arg", {u"unclosed arg"}},
};

TEST(WindowsCommandLine, SplitsAsTheCRunTimeDoes) {
  for (const TLineCase& c : kLines)
    EXPECT_EQ(SplitWindowsCommandLine(c.Line), c.Arguments)
        << std::string(c.Line.begin(), c.Line.end());
}

}  // namespace

#include "dialogue/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/keyboard_input.h"
#include "platform/console/console.h"
#include "platform/console/scripted_console.h"
#include "support/console_fixture.h"

using namespace std::string_literals;

namespace {

// Scripts keys from bytes: a 0 byte and the byte after it are one extended
// key with that scan code; every other byte is a key of that code.
void TypeKeys(TScriptedConsole& keys, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0' && i + 1 < bytes.size())
      keys.Extended(static_cast<unsigned char>(bytes[++i]));
    else
      keys.Type(bytes.substr(i, 1));
  }
}

struct TLineCase {
  const char* What;
  std::string Keys;                // every line, each ended by Enter
  std::vector<std::string> Lines;  // what each gives, CR LF included
};

const TLineCase kLineCases[] = {
    {"plain characters", "abc\r", {"abc\r\n"}},
    {"an empty line", "\r", {"\r\n"}},
    {"blanks are kept", "  a b \r", {"  a b \r\n"}},
    {"code page 852 bytes and DEL are characters", "\xa0\x8b\xff\x7f\r", {"\xa0\x8b\xff\x7f\r\n"}},

    // Removing.
    {"Backspace removes the last character", "abcd\b\bX\r", {"abX\r\n"}},
    {"Ctrl-S removes the last character", "abcd\x13\r", {"abc\r\n"}},
    {"Backspace on an empty line does nothing", "\b\x13\bab\r", {"ab\r\n"}},
    {"Esc removes all", "abc\x1bxy\r", {"xy\r\n"}},
    {"Ctrl-A removes all", "abc\x01xy\r", {"xy\r\n"}},

    // Recalling what the buffer still holds.
    {"Ctrl-D brings back characters just removed", "abcd\b\b\b\x04\x04\r", {"abc\r\n"}},
    {"Ctrl-F brings back all removed ones", "abcdef\b\b\b\b\x06\r", {"abcdef\r\n"}},
    {"Ctrl-F after Esc brings back the whole line", "abc\x1b\x06\r", {"abc\r\n"}},
    {"Ctrl-D and Ctrl-F on a fresh buffer bring nothing", "\x04\x06x\r", {"x\r\n"}},
    {"recall keys take the previous line, over typed characters",
     "hello\r\x04\x04X\x06\r",
     {"hello\r\n", "heXlo\r\n"}},
    {"recall stops at the end of the previous line",
     "abc\r\x06\x06\x04z\r",
     {"abc\r\n", "abcz\r\n"}},
    {"a shorter line ends what a later line can recall",
     "0123456789\rab\r\x06\r",
     {"0123456789\r\n", "ab\r\n", "ab\r\n"}},
    {"recall stops at the furthest position typed",
     "0123456789\rab\rabcdef\b\b\b\x06\r",
     {"0123456789\r\n", "ab\r\n", "abcdef\r\n"}},
    {"characters removed before Enter are not recalled on the next line",
     "abcdef\b\b\b\r\x06\r",
     {"abc\r\n", "abc\r\n"}},

    // Keys that do nothing.
    {"Ctrl-Z and other control keys are ignored",
     "a\x1a\x02\x03\t\n\x07\x05\x1f"
     "b\r",
     {"ab\r\n"}},
    {"extended keys are ignored with their scan codes",
     "a\0\x4b"s
     "b\0\x08"s
     "\0\x0d"s
     "\0\x53"s
     "c\r",
     {"abc\r\n"}},
};

class LineInputTest : public ConsoleTest {};

TEST_F(LineInputTest, KeySequences) {
  for (const TLineCase& c : kLineCases) {
    Keys.Keys.clear();
    TypeKeys(Keys, c.Keys);
    unsigned char buf[kLineBufSize] = {};
    std::vector<std::string> lines;
    for (size_t i = 0; i < c.Lines.size(); ++i) {
      int n = ReadEditedLine(buf);
      lines.emplace_back(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    }
    EXPECT_EQ(lines, c.Lines) << c.What;
    EXPECT_TRUE(Keys.Keys.empty()) << c.What << ": keys left over";
  }
}

TEST_F(LineInputTest, HoldsAtMost126Characters) {
  std::string line126(126, 'x');
  // Typing beyond 126 is ignored; recalling a full line stops at 126 too, and
  // after it neither typing nor Ctrl-D adds anything. The third line
  // recalls it, types over the 125th character and recalls the 126th.
  TypeKeys(Keys, std::string(130, 'x') + "\r" + "\x06y\x04\r" + "\x06\b\by\x06\r");
  unsigned char buf[kLineBufSize] = {};
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) {
    int n = ReadEditedLine(buf);
    lines.emplace_back(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{line126 + "\r\n", line126 + "\r\n",
                                             std::string(124, 'x') + "yx\r\n"}));
}

TEST_F(LineInputTest, EchoesAtTheCursorInTheCurrentAttribute) {
  ::Run.TextAttribute = 0x1E;
  ConWrite("P:");
  TypeKeys(Keys, "abcd\b\x1bxy\x1a\x07\0\x3b!\r"s + "\x06\r");
  unsigned char buf[kLineBufSize] = {};
  ReadEditedLine(buf);
  ReadEditedLine(buf);
  // "abc" was rubbed out by blanks, the ignored keys showed nothing.
  EXPECT_EQ(Row(0), "P:xy!");
  EXPECT_EQ(Row(1), "xy!");
  EXPECT_EQ(::Run.Screen.At(0, 2).Attr, 0x1E);
  EXPECT_EQ(::Run.Screen.Bells, 0u);
  EXPECT_EQ(::Run.Screen.CursorRow, 2);
  EXPECT_EQ(::Run.Screen.CursorCol, 0);
}

// Backspace and Ctrl-S on an empty line remove nothing, so they echo
// nothing: the prompt before the line stays whole, at the start of a line
// and after its characters have all been removed.
TEST_F(LineInputTest, RemovingOnAnEmptyLineEchoesNothing) {
  ConWrite("P:");
  TypeKeys(Keys,
           "\b\x13"
           "ab\b\b\b\x13"
           "c\r");
  unsigned char buf[kLineBufSize] = {};
  ReadEditedLine(buf);
  EXPECT_EQ(Row(0), "P:c");
  EXPECT_EQ(::Run.Screen.CursorRow, 1);
}

TEST_F(LineInputTest, EchoOfAFullLineShowsOnly126Characters) {
  TypeKeys(Keys, std::string(127, 'x') + "\r");
  unsigned char buf[kLineBufSize] = {};
  ReadEditedLine(buf);
  EXPECT_EQ(Row(0), std::string(80, 'x'));
  EXPECT_EQ(Row(1), std::string(46, 'x'));
}

TEST_F(LineInputTest, DiscardsAPendingScanCodeFirst) {
  ::Run.PendingScanCode = 0x3B;  // would read as ';'
  TypeKeys(Keys, "ab\r");
  unsigned char buf[kLineBufSize] = {};
  int n = ReadEditedLine(buf);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n)), "ab\r\n");
}

}  // namespace

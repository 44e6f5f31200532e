/*
 * Checks an in-memory text screen that takes bytes with an attribute and keeps cells, a cursor and
 * a bell count. Each test sets up its own TScreen with InitScreen, feeds it through WriteBytes or
 * ClearScreen, then looks at row text, cell attributes and cursor. Together they cover control
 * bytes, wrapping at column 80, scrolling at the last row and clearing.
 */
#include "platform/screen_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One write and the state expected after it. CheckRow may differ from the cursor's row, as when a
// full line wraps.
struct TWriteCase {
  const char* What;
  std::string Bytes;
  int Row, Col;      // cursor afterwards
  int CheckRow;      // a row to look at
  std::string Text;  // its text, trailing blanks removed
};

std::string Trimmed(const TScreen& s, int row) {
  std::string t = RowText(s, row);
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// Writes on a 25-row screen, starting from a blank screen at the top-left.
const TWriteCase kWriteCases[] = {
    {"plain text", "abc", 0, 3, 0, "abc"},
    {"CR returns to column 0", "abc\rX", 0, 1, 0, "Xbc"},
    {"LF keeps the column", "ab\ncd", 1, 4, 1, "  cd"},
    {"CR LF starts a line", "ab\r\ncd", 1, 2, 1, "cd"},
    {"BS moves left erasing nothing", "abc\b\bX", 0, 2, 0, "aXc"},
    {"BS stops at column 0", "\b\bX", 0, 1, 0, "X"},
    {"BS never goes to the previous row", "ab\r\n\bX", 1, 1, 0, "ab"},
    {"BEL draws nothing", "a\ab", 0, 2, 0, "ab"},
    {"column 80 wraps to the next row", std::string(80, 'x') + "y", 1, 1, 1, "y"},
    {"exactly 80 leaves the cursor on the next row", std::string(80, 'x'), 1, 0, 0,
     std::string(80, 'x')},
    {"control bytes other than CR LF BS BEL are glyphs", "\x01\t\x1a", 0, 3, 0, "\x01\t\x1a"},
    {"code page 852 bytes are glyphs", "\xb1\xa0\x8b", 0, 3, 0, "\xb1\xa0\x8b"},
};

TEST(ScreenModel, WriteCases) {
  for (const TWriteCase& c : kWriteCases) {
    TScreen s;
    InitScreen(s, 25, 0x07);
    WriteBytes(s, c.Bytes.data(), c.Bytes.size(), 0x1E);
    EXPECT_EQ(s.CursorRow, c.Row) << c.What;
    EXPECT_EQ(s.CursorCol, c.Col) << c.What;
    EXPECT_EQ(Trimmed(s, c.CheckRow), c.Text) << c.What;
  }
}

TEST(ScreenModel, ScrollsWithTheNewRowInTheCurrentAttribute) {
  TScreen s;
  InitScreen(s, 25, 0x07);
  for (int i = 0; i < 30; ++i) {
    std::string line = "line " + std::to_string(i) + "\r\n";
    WriteBytes(s, line.data(), line.size(), 0x07);
  }
  // 30 lines ended on a 25-row screen: lines 6..29 remain, the cursor is on
  // the last, blank row.
  EXPECT_EQ(Trimmed(s, 0), "line 6");
  EXPECT_EQ(Trimmed(s, 23), "line 29");
  EXPECT_EQ(Trimmed(s, 24), "");
  EXPECT_EQ(s.CursorRow, 24);
  WriteBytes(s, "\n", 1, 0x4F);
  EXPECT_EQ(Trimmed(s, 22), "line 29");
  for (int c = 0; c < TScreen::kColumns; ++c) EXPECT_EQ(s.At(24, c).Attr, 0x4F);
  EXPECT_EQ(s.At(0, 0).Attr, 0x07);
}

TEST(ScreenModel, WrapAtTheLastRowScrolls) {
  TScreen s;
  InitScreen(s, 3, 0x07);
  // The 240th 'a' fills the last of the three rows, and the wrap after it scrolls by one. 'b' then
  // lands at row 2, column 0, with a full row of 'a' above it.
  std::string text = std::string(80 * 3, 'a') + "b";
  WriteBytes(s, text.data(), text.size(), 0x07);
  EXPECT_EQ(Trimmed(s, 2), "b");
  EXPECT_EQ(Trimmed(s, 1), std::string(80, 'a'));
  EXPECT_EQ(s.CursorRow, 2);
  EXPECT_EQ(s.CursorCol, 1);
}

TEST(ScreenModel, EachByteTakesTheAttributeOfItsWrite) {
  TScreen s;
  InitScreen(s, 25, 0x07);
  WriteBytes(s, "a", 1, 0x70);
  WriteBytes(s, "b", 1, 0x8C);
  EXPECT_EQ(s.At(0, 0).Attr, 0x70);
  EXPECT_EQ(s.At(0, 1).Attr, 0x8C);
  // A cell not yet written keeps the attribute given to InitScreen.
  EXPECT_EQ(s.At(0, 2).Attr, 0x07);
  EXPECT_EQ(s.Bells, 0u);
  WriteBytes(s, "\a\a", 2, 0x07);
  EXPECT_EQ(s.Bells, 2u);
}

TEST(ScreenModel, ClearFillsWithTheAttributeAndHomesTheCursor) {
  TScreen s;
  InitScreen(s, 25, 0x07);
  // 40 lines overrun the 25 rows, so the clear starts from a scrolled screen with the cursor at
  // the bottom.
  for (int i = 0; i < 40; ++i) WriteBytes(s, "xyz\r\n", 5, 0x07);
  ClearScreen(s, 0x70);
  EXPECT_EQ(s.CursorRow, 0);
  EXPECT_EQ(s.CursorCol, 0);
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(Trimmed(s, r), "");
    // Column 79 is the last one and the text never reached it, so the fill must cover the full
    // width.
    EXPECT_EQ(s.At(r, 79).Attr, 0x70);
  }
}

}  // namespace

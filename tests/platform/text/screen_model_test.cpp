#include "platform/text/screen_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct TWriteCase {
  const char* What;
  std::string Bytes;
  int Row, Col;      // cursor afterwards
  int CheckRow;      // a row to look at
  std::string Text;  // its text, trailing blanks removed
};

std::string Trimmed(const TScreen& s, int row) {
  std::string t = RowText(s, row);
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
  EXPECT_EQ(s.At(0, 2).Attr, 0x07);
  EXPECT_EQ(s.Bells, 0u);
  WriteBytes(s, "\a\a", 2, 0x07);
  EXPECT_EQ(s.Bells, 2u);
}

TEST(ScreenModel, ClearFillsWithTheAttributeAndHomesTheCursor) {
  TScreen s;
  InitScreen(s, 25, 0x07);
  for (int i = 0; i < 40; ++i) WriteBytes(s, "xyz\r\n", 5, 0x07);
  ClearScreen(s, 0x70);
  EXPECT_EQ(s.CursorRow, 0);
  EXPECT_EQ(s.CursorCol, 0);
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(Trimmed(s, r), "");
    EXPECT_EQ(s.At(r, 79).Attr, 0x70);
  }
}

// The screen as writing every glyph into its cell at once gives it: rows in
// plain order, scrolling by moving them.
struct TPlainScreen {
  int Rows;
  std::vector<std::vector<TCell>> Cells;
  int Row = 0, Col = 0;
  uint64_t Bells = 0;

  TPlainScreen(int rows, uint8_t attr)
      : Rows(rows), Cells(rows, std::vector<TCell>(TScreen::kColumns, TCell{' ', attr})) {}
  void Clear(uint8_t attr) {
    for (auto& row : Cells) row.assign(TScreen::kColumns, TCell{' ', attr});
    Row = Col = 0;
  }
  void LineFeed(uint8_t attr) {
    if (++Row < Rows) return;
    Row = Rows - 1;
    Cells.erase(Cells.begin());
    Cells.emplace_back(TScreen::kColumns, TCell{' ', attr});
  }
  void Write(const std::string& bytes, uint8_t attr) {
    for (char c : bytes) {
      if (c == '\r') {
        Col = 0;
      } else if (c == '\n') {
        LineFeed(attr);
      } else if (c == '\b') {
        if (Col > 0) --Col;
      } else if (c == '\a') {
        ++Bells;
      } else {
        Cells[Row][Col] = TCell{static_cast<uint8_t>(c), attr};
        if (++Col == TScreen::kColumns) {
          Col = 0;
          LineFeed(attr);
        }
      }
    }
  }
};

void ExpectSameScreen(const TScreen& s, const TPlainScreen& plain, int step) {
  ASSERT_EQ(s.CursorRow, plain.Row) << "step " << step;
  ASSERT_EQ(s.CursorCol, plain.Col) << "step " << step;
  ASSERT_EQ(s.Bells, plain.Bells) << "step " << step;
  for (int r = 0; r < plain.Rows; ++r)
    for (int c = 0; c < TScreen::kColumns; ++c) {
      const TCell& got = s.At(r, c);
      const TCell& want = plain.Cells[r][c];
      ASSERT_TRUE(got.Ch == want.Ch && got.Attr == want.Attr)
          << "step " << step << ", row " << r << ", column " << c << ": '" << got.Ch << "' "
          << int(got.Attr) << " instead of '" << want.Ch << "' " << int(want.Attr);
    }
}

// Glyphs are laid into cells only when the cells are read: whatever was
// written, and however often or seldom the cells are looked at, they must
// hold what writing every glyph at once gives. Pseudo-random writes of text,
// padding and control bytes in changing attributes, on screens of several
// heights, with long stretches (many screenfuls, past the waiting limit)
// between two looks.
TEST(ScreenModel, CellsReadAsIfEveryGlyphWereLaidAtOnce) {
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  const char kBytes[] = "abcdefgh \xb1\xa0\r\n\b\a\t\x1a";
  for (int rows : {1, 2, 3, 25, 50}) {
    TScreen s;
    InitScreen(s, rows, 0x07);
    TPlainScreen plain(rows, 0x07);
    for (int step = 0; step < 10000; ++step) {
      uint8_t attr = static_cast<uint8_t>(next(4) == 0 ? next(256) : 0x07);
      switch (next(8)) {
        case 0: {  // an element line as a listing writes it
          std::string line = std::string(next(30), ' ') + "Nagy L\xa0szl\xa2\xb1" +
                             std::string(next(90), 'x') + "\r\n";
          WriteBytes(s, line.data(), line.size(), attr);
          plain.Write(line, attr);
          break;
        }
        case 1: {  // padding
          int n = static_cast<int>(next(200));
          char byte = next(8) == 0 ? '\b' : ' ';
          WriteRepeated(s, byte, n, attr);
          plain.Write(std::string(static_cast<size_t>(n), byte), attr);
          break;
        }
        case 2:
          if (next(50) == 0) {
            ClearScreen(s, attr);
            plain.Clear(attr);
          }
          break;
        default: {  // a short random write
          std::string bytes;
          for (uint32_t k = next(12); k > 0; --k) bytes += kBytes[next(sizeof kBytes - 1)];
          WriteBytes(s, bytes.data(), bytes.size(), attr);
          plain.Write(bytes, attr);
        }
      }
      // Looked at now and then: after a few writes, or after a long stretch.
      if (next(step % 2000 < 20 ? 3 : 1500) == 0) {
        ExpectSameScreen(s, plain, step);
        if (HasFatalFailure()) return;
      }
    }
    ExpectSameScreen(s, plain, -1);
  }
  // Long numbered lines in one stretch, ending just before, at and after the
  // point where what waits is laid out without a look.
  const int linesToLimit = static_cast<int>(TScreen::kRunBytesMax / 79);
  for (int lines = linesToLimit - 30; lines <= linesToLimit + 30; ++lines) {
    TScreen s;
    InitScreen(s, 25, 0x07);
    TPlainScreen plain(25, 0x07);
    for (int i = 0; i < lines; ++i) {
      std::string line = std::to_string(i);
      line.resize(79, 'x');
      line += "\r\n";
      WriteBytes(s, line.data(), line.size(), static_cast<uint8_t>(i));
      plain.Write(line, static_cast<uint8_t>(i));
    }
    ExpectSameScreen(s, plain, lines);
    if (HasFatalFailure()) return;
  }
}

}  // namespace

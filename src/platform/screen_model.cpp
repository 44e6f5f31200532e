#include "platform/screen_model.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

void FillRow(TCell* row, uint8_t attr) {
  std::fill(row, row + TScreen::kColumns, TCell{' ', attr});
}

// The bytes that act instead of drawing a glyph: BEL 7, BS 8, LF 10, CR 13.
bool IsControl(char c) {
  return c == '\r' || c == '\n' || c == '\b' || c == '\a';
}

// How many of the first n bytes draw glyphs before the first control byte.
// Eight bytes at a time: a word holds a byte below 14 exactly when
// (x - 0x0E..0E) & ~x & 0x80..80 is not zero.
size_t GlyphRun(const char* bytes, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  size_t run = 0;
  while (run + 8 <= n) {
    uint64_t x;
    std::memcpy(&x, bytes + run, 8);
    if (((x - kOnes * 14) & ~x & (kOnes * 0x80)) != 0) break;
    run += 8;
  }
  while (run < n && !IsControl(bytes[run])) ++run;
  return run;
}

void LineFeed(TScreen& s, uint8_t attr) {
  if (s.CursorRow + 1 < s.Rows) {
    ++s.CursorRow;
    return;
  }
  s.Top = s.Top + 1 < s.Rows ? s.Top + 1 : 0;
  FillRow(s.Row(s.Rows - 1), attr);
}

}  // namespace

void InitScreen(TScreen& s, int rows, uint8_t attr) {
  s.Rows = rows > 0 ? rows : 25;
  s.Cells.assign(static_cast<size_t>(s.Rows) * TScreen::kColumns, TCell{' ', attr});
  s.Top = 0;
  s.CursorRow = s.CursorCol = 0;
  ++s.Generation;
}

void ClearScreen(TScreen& s, uint8_t attr) {
  std::fill(s.Cells.begin(), s.Cells.end(), TCell{' ', attr});
  s.Top = 0;
  s.CursorRow = s.CursorCol = 0;
  ++s.Generation;
}

void WriteBytes(TScreen& s, const char* bytes, size_t n, uint8_t attr) {
  size_t i = 0;
  while (i < n) {
    char c = bytes[i];
    if (!IsControl(c)) {
      // A run of glyphs up to the end of the row, found first and then
      // stored in one loop.
      size_t room = static_cast<size_t>(TScreen::kColumns - s.CursorCol);
      size_t limit = n - i < room ? n - i : room;
      size_t run = 1 + GlyphRun(bytes + i + 1, limit - 1);
      TCell* cell = s.Row(s.CursorRow) + s.CursorCol;
      for (size_t k = 0; k < run; ++k) cell[k] = TCell{static_cast<uint8_t>(bytes[i + k]), attr};
      i += run;
      s.CursorCol += static_cast<int>(run);
      if (s.CursorCol == TScreen::kColumns) {
        s.CursorCol = 0;
        LineFeed(s, attr);
      }
      continue;
    }
    switch (c) {
      case '\r':
        s.CursorCol = 0;
        break;
      case '\n':
        LineFeed(s, attr);
        break;
      case '\b':
        if (s.CursorCol > 0) --s.CursorCol;
        break;
      default:  // BEL
        ++s.Bells;
    }
    ++i;
  }
  ++s.Generation;
}

void WriteRepeated(TScreen& s, char byte, int n, uint8_t attr) {
  static constexpr auto kBlanks = [] {
    std::array<char, TScreen::kColumns> blanks{};
    blanks.fill(' ');
    return blanks;
  }();
  char chunk[TScreen::kColumns];
  const char* run = kBlanks.data();
  if (byte != ' ') {
    std::fill(chunk, chunk + TScreen::kColumns, byte);
    run = chunk;
  }
  while (n > 0) {
    int k = std::min(n, TScreen::kColumns);
    WriteBytes(s, run, static_cast<size_t>(k), attr);
    n -= k;
  }
}

std::string RowText(const TScreen& s, int row) {
  std::string out(TScreen::kColumns, ' ');
  const TCell* r = s.Row(row);
  for (int c = 0; c < TScreen::kColumns; ++c) out[c] = static_cast<char>(r[c].Ch);
  return out;
}

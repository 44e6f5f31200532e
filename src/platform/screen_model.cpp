#include "platform/screen_model.h"

#include <algorithm>

namespace {

void FillRow(TCell* row, uint8_t attr) { std::fill(row, row + TScreen::kColumns, TCell{' ', attr}); }

void LineFeed(TScreen& s, uint8_t attr) {
  if (s.CursorRow + 1 < s.Rows) {
    ++s.CursorRow;
    return;
  }
  s.Top = (s.Top + 1) % s.Rows;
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
  TCell* row = s.Row(s.CursorRow);
  for (size_t i = 0; i < n; ++i) {
    char c = bytes[i];
    switch (c) {
      case '\r':
        s.CursorCol = 0;
        break;
      case '\n':
        LineFeed(s, attr);
        row = s.Row(s.CursorRow);
        break;
      case '\b':
        if (s.CursorCol > 0) --s.CursorCol;
        break;
      case '\a':
        ++s.Bells;
        break;
      default:
        row[s.CursorCol] = TCell{static_cast<uint8_t>(c), attr};
        if (++s.CursorCol == TScreen::kColumns) {
          s.CursorCol = 0;
          LineFeed(s, attr);
          row = s.Row(s.CursorRow);
        }
    }
  }
  ++s.Generation;
}

void WriteRepeated(TScreen& s, char byte, int n, uint8_t attr) {
  char chunk[TScreen::kColumns];
  std::fill(chunk, chunk + TScreen::kColumns, byte);
  while (n > 0) {
    int k = std::min(n, TScreen::kColumns);
    WriteBytes(s, chunk, static_cast<size_t>(k), attr);
    n -= k;
  }
}

std::string RowText(const TScreen& s, int row) {
  std::string out(TScreen::kColumns, ' ');
  const TCell* r = s.Row(row);
  for (int c = 0; c < TScreen::kColumns; ++c) out[c] = static_cast<char>(r[c].Ch);
  return out;
}

// TScreen: the console's grid of cells as plain data, with no terminal in it.
// Rows are kept in a ring so that scrolling moves one index and clears one
// row instead of copying the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TCell {
  uint8_t Ch = ' ';     // code page 852 byte
  uint8_t Attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
};

struct TScreen {
  static constexpr int kColumns = 80;

  int Rows = 25;
  int Top = 0;  // ring index of the screen's first row
  int CursorRow = 0;
  int CursorCol = 0;
  uint64_t Generation = 0;   // bumped on every change, so a display knows what to redraw
  uint64_t Bells = 0;        // BEL bytes written so far
  std::vector<TCell> Cells;  // Rows * kColumns, ring-ordered by row

  TCell* Row(int row) { return Cells.data() + RingIndex(row) * kColumns; }
  const TCell* Row(int row) const { return Cells.data() + RingIndex(row) * kColumns; }
  int RingIndex(int row) const {
    int index = Top + row;
    return index < Rows ? index : index - Rows;
  }
  const TCell& At(int row, int col) const { return Row(row)[col]; }
};

// A screen of the given height, blank in the given attribute, cursor top-left.
void InitScreen(TScreen& s, int rows, uint8_t attr);
void ClearScreen(TScreen& s, uint8_t attr);
// Writes bytes at the cursor: CR, LF, BS and BEL act, every other byte is a
// glyph; after the last column the cursor wraps, below the last row the
// screen scrolls up with the new row blank in attr.
void WriteBytes(TScreen& s, const char* bytes, size_t n, uint8_t attr);
// Writes n copies of one glyph byte (padding).
void WriteRepeated(TScreen& s, char byte, int n, uint8_t attr);
// The code page 852 text of one row, trailing blanks kept (80 bytes).
std::string RowText(const TScreen& s, int row);

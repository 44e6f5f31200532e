// TScreen: the console's grid of cells as plain data, with no terminal in it.
// Rows are kept in a ring so that scrolling moves one index instead of
// copying the screen.
//
// The cursor, the bell count and the generation follow every write at once;
// the glyphs are laid into cells only when cells are read (Row, At,
// RowText) or when enough has been written meanwhile. A long listing thus
// never lays the rows that scroll off before anyone looks: written glyph
// runs wait with the screen line they went to, and a run whose line has left
// the screen by then is dropped. What the cells hold when read is exactly
// what writing every glyph at once would have given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A screen as a PC text console starts when nothing tells otherwise: 25
// rows, light grey on black.
inline constexpr int kStandardRows = 25;
inline constexpr uint8_t kStandardAttribute = 0x07;

struct TCell {
  uint8_t Ch = ' ';                   // code page 852 byte
  uint8_t Attr = kStandardAttribute;  // bits 0-3 foreground, 4-6 background, 7 blink
};

struct TScreen {
  static constexpr int kColumns = 80;

  int Rows = kStandardRows;
  int Top = 0;  // ring index of the screen's first row
  int CursorRow = 0;
  int CursorCol = 0;
  uint64_t Generation = 0;  // bumped on every change, so a display knows what to redraw
  uint64_t Bells = 0;       // BEL bytes written so far

  TCell* Row(int row) {
    Settle();
    return Cells.data() + RingIndex(row) * kColumns;
  }
  const TCell* Row(int row) const {
    Settle();
    return Cells.data() + RingIndex(row) * kColumns;
  }
  int RingIndex(int row) const {
    int index = Top + row;
    return index < Rows ? index : index - Rows;
  }
  const TCell& At(int row, int col) const { return Row(row)[col]; }

  // ---- Glyphs not yet laid into cells ----
  // A run of glyphs on one screen line, in one attribute; Line counts screen
  // lines from the first one ever shown (LinesScrolled + row when written).
  struct TRun {
    uint64_t Line;
    uint32_t Offset;  // into RunBytes
    uint8_t Col, Len, Attr;
  };
  static constexpr size_t kRunBytesMax = 16384;  // laid out when this much waits

  uint64_t LinesScrolled = 0;  // rows scrolled off the top so far
  // Rows * kColumns, ring-ordered by row; read them through Row or At.
  mutable std::vector<TCell> Cells;
  mutable std::vector<TRun> Runs;
  mutable std::vector<uint8_t> RunBytes;  // kRunBytesMax + 16 slack; RunBytesUsed in use
  mutable size_t RunBytesUsed = 0;
  // Per ring row: the attribute of the blank row that last scrolled in there,
  // or -1 when none did since the cells were last laid.
  mutable std::vector<int16_t> BlankRowAttr;
  mutable bool HasBlankRows = false;

  // Lays what waits into the cells.
  void Settle() const {
    if (!Runs.empty() || HasBlankRows) LayPending();
  }
  void LayPending() const;
};

// A screen of the given height, blank in the given attribute, cursor top-left.
void InitScreen(TScreen& s, int rows, uint8_t attr);
void ClearScreen(TScreen& s, uint8_t attr);
// Writes bytes at the cursor: CR, LF, BS and BEL act, every other byte is a
// glyph; after the last column the cursor wraps, below the last row the
// screen scrolls up with the new row blank in attr.
void WriteBytes(TScreen& s, const char* bytes, size_t n, uint8_t attr);
// Writes pad blanks, then the bytes (a padded item of a write statement).
void WritePadded(TScreen& s, int pad, const char* bytes, size_t n, uint8_t attr);
// Writes n copies of one glyph byte (padding).
void WriteRepeated(TScreen& s, char byte, int n, uint8_t attr);
// The code page 852 text of one row, trailing blanks kept (80 bytes).
std::string RowText(const TScreen& s, int row);

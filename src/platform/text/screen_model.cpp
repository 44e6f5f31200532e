#include "platform/text/screen_model.h"

#include <algorithm>
#include <cstring>

#include "platform/text/short_copy.h"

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

// True when none of the n bytes is below 14, so that all of them are
// glyphs (a byte below 14 may still be one: the exact test is GlyphRun).
bool NoLowBytes(const char* bytes, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  auto low = [](uint64_t x) { return (x - kOnes * 14) & ~x; };
  uint64_t found = 0;
  if (n >= 8) {
    // Whole words, the last one overlapping the one before.
    uint64_t x;
    for (size_t at = 0; at + 8 < n; at += 8) {
      std::memcpy(&x, bytes + at, 8);
      found |= low(x);
    }
    std::memcpy(&x, bytes + n - 8, 8);
    found |= low(x);
    return (found & (kOnes * 0x80)) == 0;
  }
  if (n >= 4) {
    // Two words of four, overlapping when n < 8.
    uint32_t first, last;
    std::memcpy(&first, bytes, 4);
    std::memcpy(&last, bytes + n - 4, 4);
    return (low(first | (uint64_t{last} << 32)) & (kOnes * 0x80)) == 0;
  }
  for (size_t at = 0; at < n; ++at)
    if (static_cast<unsigned char>(bytes[at]) < 14) return false;
  return true;
}

// n blanks, written sixteen at a time (the last store may reach past them,
// into the run bytes' slack).
void BlanksIntoRun(uint8_t* to, size_t n) {
  static constexpr uint8_t kBlanks[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                          ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  for (size_t at = 0; at < n; at += 16) std::memcpy(to + at, kBlanks, 16);
}

// Nothing waits to be laid: the cells are the whole screen.
void DropPending(TScreen& s) {
  s.Runs.clear();
  s.RunBytesUsed = 0;
  std::fill(s.BlankRowAttr.begin(), s.BlankRowAttr.end(), int16_t{-1});
  s.HasBlankRows = false;
}

void LineFeed(TScreen& s, uint8_t attr) {
  if (s.CursorRow + 1 < s.Rows) {
    ++s.CursorRow;
    return;
  }
  s.Top = s.Top + 1 < s.Rows ? s.Top + 1 : 0;
  ++s.LinesScrolled;
  s.BlankRowAttr[static_cast<size_t>(s.RingIndex(s.Rows - 1))] = attr;
  s.HasBlankRows = true;
}

// Room for len glyphs (at most up to the end of the row) at the cursor, in
// attr; the caller fills it, then moves the cursor on with AdvanceCursor.
// A run that goes on where the last one ended, in the same attribute,
// extends it.
// A new run (or room made first); out of line, so that extending a run
// stays a few instructions.
[[gnu::noinline]] uint8_t* AddNewRun(TScreen& s, size_t len, uint8_t attr) {
  if (s.RunBytesUsed + len > TScreen::kRunBytesMax) s.LayPending();
  uint64_t line = s.LinesScrolled + static_cast<uint64_t>(s.CursorRow);
  uint32_t offset = static_cast<uint32_t>(s.RunBytesUsed);
  s.RunBytesUsed += len;
  if (!s.Runs.empty()) {
    TScreen::TRun& last = s.Runs.back();
    if (last.Line == line && last.Attr == attr && last.Col + last.Len == s.CursorCol) {
      last.Len = static_cast<uint8_t>(last.Len + len);
      return s.RunBytes.data() + offset;
    }
  }
  s.Runs.push_back(
      {line, offset, static_cast<uint8_t>(s.CursorCol), static_cast<uint8_t>(len), attr});
  return s.RunBytes.data() + offset;
}

inline uint8_t* AddRun(TScreen& s, size_t len, uint8_t attr) {
  if (!s.Runs.empty() && s.RunBytesUsed + len <= TScreen::kRunBytesMax) {
    TScreen::TRun& last = s.Runs.back();
    if (last.Line == s.LinesScrolled + static_cast<uint64_t>(s.CursorRow) && last.Attr == attr &&
        last.Col + last.Len == s.CursorCol) {
      uint8_t* room = s.RunBytes.data() + s.RunBytesUsed;
      s.RunBytesUsed += len;
      last.Len = static_cast<uint8_t>(last.Len + len);
      return room;
    }
  }
  return AddNewRun(s, len, attr);
}

void AdvanceCursor(TScreen& s, size_t len, uint8_t attr) {
  s.CursorCol += static_cast<int>(len);
  if (s.CursorCol == TScreen::kColumns) {
    s.CursorCol = 0;
    LineFeed(s, attr);
  }
}

size_t RoomInRow(const TScreen& s, size_t n) {
  size_t room = static_cast<size_t>(TScreen::kColumns - s.CursorCol);
  return n < room ? n : room;
}

}  // namespace

void TScreen::LayPending() const {
  if (HasBlankRows) {
    for (int r = 0; r < Rows; ++r) {
      int16_t& attr = BlankRowAttr[static_cast<size_t>(r)];
      if (attr < 0) continue;
      FillRow(Cells.data() + r * kColumns, static_cast<uint8_t>(attr));
      attr = -1;
    }
    HasBlankRows = false;
  }
  // In the order written, so that later glyphs cover earlier ones; a run
  // whose line has scrolled off is not seen by anyone.
  for (const TRun& run : Runs) {
    if (run.Line < LinesScrolled) continue;
    int row = static_cast<int>(run.Line - LinesScrolled);
    TCell* cell = Cells.data() + RingIndex(row) * kColumns + run.Col;
    const uint8_t* bytes = RunBytes.data() + run.Offset;
    for (int k = 0; k < run.Len; ++k) cell[k] = TCell{bytes[k], run.Attr};
  }
  Runs.clear();
  RunBytesUsed = 0;
}

void InitScreen(TScreen& s, int rows, uint8_t attr) {
  s.Rows = rows > 0 ? rows : kStandardRows;
  s.Cells.assign(static_cast<size_t>(s.Rows) * TScreen::kColumns, TCell{' ', attr});
  s.RunBytes.assign(TScreen::kRunBytesMax + 16, 0);
  s.Runs.reserve(TScreen::kRunBytesMax / 16);
  s.BlankRowAttr.assign(static_cast<size_t>(s.Rows), -1);
  DropPending(s);
  s.Top = 0;
  s.CursorRow = s.CursorCol = 0;
  ++s.Generation;
}

void ClearScreen(TScreen& s, uint8_t attr) {
  DropPending(s);
  std::fill(s.Cells.begin(), s.Cells.end(), TCell{' ', attr});
  s.Top = 0;
  s.CursorRow = s.CursorCol = 0;
  ++s.Generation;
}

void WriteBytes(TScreen& s, const char* bytes, size_t n, uint8_t attr) {
  if (n == 2 && bytes[0] == '\r' && bytes[1] == '\n') {
    // A line end on its own, the commonest write of all.
    s.CursorCol = 0;
    LineFeed(s, attr);
    ++s.Generation;
    return;
  }
  size_t i = 0;
  while (i < n) {
    char c = bytes[i];
    if (!IsControl(c)) {
      // A run of glyphs up to the end of the row.
      size_t limit = RoomInRow(s, n - i);
      size_t run = 1 + GlyphRun(bytes + i + 1, limit - 1);
      std::memcpy(AddRun(s, run, attr), bytes + i, run);
      i += run;
      AdvanceCursor(s, run, attr);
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

namespace {

// The padding, then the bytes, each as it comes.
[[gnu::noinline]] void WritePaddedInParts(TScreen& s, int pad, const char* bytes, size_t n,
                                          uint8_t attr) {
  WriteRepeated(s, ' ', pad, attr);
  WriteBytes(s, bytes, n, attr);
}

}  // namespace

void WritePadded(TScreen& s, int pad, const char* bytes, size_t n, uint8_t attr) {
  if (pad < 0) pad = 0;
  size_t total = static_cast<size_t>(pad) + n;
  if (total > 0 && total <= static_cast<size_t>(TScreen::kColumns - s.CursorCol) &&
      NoLowBytes(bytes, n)) {
    // All of it on the cursor's row: one run.
    uint8_t* run = AddRun(s, total, attr);
    BlanksIntoRun(run, static_cast<size_t>(pad));
    CopyShort(run + pad, bytes, n);
    AdvanceCursor(s, total, attr);
    ++s.Generation;
    return;
  }
  WritePaddedInParts(s, pad, bytes, n, attr);
}

void WriteRepeated(TScreen& s, char byte, int n, uint8_t attr) {
  if (IsControl(byte)) {
    for (int k = 0; k < n; ++k) WriteBytes(s, &byte, 1, attr);
    return;
  }
  if (n <= 0) return;
  size_t left = static_cast<size_t>(n);
  while (left > 0) {
    size_t run = RoomInRow(s, left);
    std::memset(AddRun(s, run, attr), static_cast<unsigned char>(byte), run);
    left -= run;
    AdvanceCursor(s, run, attr);
  }
  ++s.Generation;
}

std::string RowText(const TScreen& s, int row) {
  std::string out(TScreen::kColumns, ' ');
  const TCell* r = s.Row(row);
  for (int c = 0; c < TScreen::kColumns; ++c) out[c] = static_cast<char>(r[c].Ch);
  return out;
}

/*
 * Picks the screen rows worth speaking and turns them into UTF-8 lines. Both announcements work
 * outward from the cursor's row and use Changed to compare rows with the snapshot in TScreenSeen.
 * KeyWaitAnnouncement replaces that snapshot, while EndAnnouncement only reads it, so the end
 * reports what came after the last key wait. With an empty snapshot every row counts as changed.
 */
#include "platform/web/web_announce.h"

#include <cstring>

#include "platform/console/cell_glyphs.h"
#include "platform/text/cp852.h"

namespace {

constexpr char32_t kSoftHyphen = 0xAD;
constexpr uint8_t kBlinkBit = 0x80;

bool IsBlankCell(const TCell& cell) {
  return cell.Ch == ' ' || cell.Ch == 0 || cell.Ch == 0xFF;
}

// The row's characters as the page shows them, blanks at its end left out.
std::string RowUtf8(const TCell* row) {
  int end = TScreen::kColumns;
  while (end > 0 && IsBlankCell(row[end - 1])) --end;
  std::string out;
  for (int c = 0; c < end; ++c) {
    char32_t ch = IsBlankCell(row[c]) ? U' ' : DisplayCharacter(row[c].Ch);
    if (ch == kSoftHyphen) ch = U'-';
    char utf8[4];
    out.append(utf8, CodePointToUtf8(ch, utf8));
  }
  return out;
}

bool IsBlankRow(const TCell* row) {
  for (int c = 0; c < TScreen::kColumns; ++c)
    if (!IsBlankCell(row[c])) return false;
  return true;
}

bool Blinks(const TCell* row) {
  for (int c = 0; c < TScreen::kColumns; ++c)
    if ((row[c].Attr & kBlinkBit) && !IsBlankCell(row[c])) return true;
  return false;
}

// Whether the row differs from what stood on the same screen line at seen:
// the row that is r now was r + the lines scrolled since.
bool Changed(const TScreen& s, int row, const TScreenSeen& seen) {
  uint64_t rows = seen.Cells.size() / TScreen::kColumns;
  // A smaller count now would make the unsigned subtraction below wrap round.
  if (s.LinesScrolled < seen.LinesScrolled) return true;
  // With 25 rows kept and 3 lines scrolled since, row 20 is compared with old row 23; row 22 would
  // be old row 25, past the snapshot, so it is new.
  uint64_t then = static_cast<uint64_t>(row) + (s.LinesScrolled - seen.LinesScrolled);
  if (then >= rows) return true;
  return std::memcmp(s.Row(row), seen.Cells.data() + then * TScreen::kColumns,
                     sizeof(TCell) * TScreen::kColumns) != 0;
}

void Remember(const TScreen& s, TScreenSeen& seen) {
  seen.Cells.resize(static_cast<size_t>(s.Rows) * TScreen::kColumns);
  for (int r = 0; r < s.Rows; ++r)
    std::memcpy(seen.Cells.data() + static_cast<size_t>(r) * TScreen::kColumns, s.Row(r),
                sizeof(TCell) * TScreen::kColumns);
  seen.LinesScrolled = s.LinesScrolled;
}

}  // namespace

std::string KeyWaitAnnouncement(const TScreen& s, TScreenSeen& seen) {
  std::string out;
  for (int r = 0; r < s.CursorRow; ++r)
    if (Blinks(s.Row(r)) && Changed(s, r, seen)) out += RowUtf8(s.Row(r)) + "\n";
  int row = s.CursorRow;
  while (row > 0 && IsBlankRow(s.Row(row))) --row;
  // The loop above has already added a changed blinking row, so its test is repeated here to keep
  // that row from being said twice. The cursor's own row was not in that loop.
  if (!IsBlankRow(s.Row(row)) &&
      !(row < s.CursorRow && Blinks(s.Row(row)) && Changed(s, row, seen)))
    out += RowUtf8(s.Row(row)) + "\n";
  // Comes last, since Changed needs the old snapshot until here.
  Remember(s, seen);
  return out;
}

std::string EndAnnouncement(const TScreen& s, const TScreenSeen& seen) {
  std::string last[2];
  int found = 0;
  // Searching upward puts the lower row in last[0], hence the swapped order in the result.
  for (int r = s.CursorRow; r >= 0 && found < 2; --r)
    if (!IsBlankRow(s.Row(r)) && Changed(s, r, seen)) last[found++] = RowUtf8(s.Row(r)) + "\n";
  return found == 2 ? last[1] + last[0] : last[0];
}

bool CursorAfterPrompt(const TScreen& s, const std::vector<std::string>& prompts) {
  const TCell* row = s.Row(s.CursorRow);
  for (const std::string& prompt : prompts) {
    if (prompt.size() > static_cast<size_t>(s.CursorCol)) continue;
    // Both sides are code page 852 bytes; without the cast, a prompt byte above 0x7F could be
    // negative where char is signed and never match.
    size_t i = 0;
    while (i < prompt.size() && row[i].Ch == static_cast<uint8_t>(prompt[i])) ++i;
    if (i == prompt.size()) return true;
  }
  return false;
}

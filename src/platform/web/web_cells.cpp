#include "platform/web/web_cells.h"

#include "platform/console/cell_glyphs.h"
#include "platform/text/cp852.h"

namespace {

constexpr char32_t kSoftHyphen = 0xAD;

// The UTF-8 form of what a cell shows, made safe inside an element. A page
// draws no soft hyphen at all, so it shows as the hyphen the PC draws.
void AppendCharacter(uint8_t byte, std::string& out) {
  switch (byte) {
    case '&':
      out += "&amp;";
      return;
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
  }
  char32_t ch = DisplayCharacter(byte);
  if (ch == kSoftHyphen) ch = U'-';
  char utf8[4];
  out.append(utf8, CodePointToUtf8(ch, utf8));
}

void AppendNumber(int n, std::string& out) {
  if (n >= 10) out += static_cast<char>('0' + n / 10);
  out += static_cast<char>('0' + n % 10);
}

void OpenSpan(uint8_t attr, bool cursor, std::string& out) {
  out += "<span class=\"f";
  AppendNumber(attr & 0x0F, out);
  out += " b";
  AppendNumber((attr >> 4) & 0x07, out);
  if (attr & 0x80) out += " k";
  if (cursor) out += " c";
  out += "\">";
}

}  // namespace

void AppendRowHtml(const TCell* cells, int cursorCol, std::string& out) {
  int col = 0;
  while (col < TScreen::kColumns) {
    bool cursor = col == cursorCol;
    uint8_t attr = cells[col].Attr;
    OpenSpan(attr, cursor, out);
    do {
      AppendCharacter(cells[col].Ch, out);
      ++col;
    } while (!cursor && col < TScreen::kColumns && col != cursorCol && cells[col].Attr == attr);
    out += "</span>";
  }
}

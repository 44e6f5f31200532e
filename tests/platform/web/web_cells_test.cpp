// A row of cells as the page's HTML: a span for each run of one attribute,
// the cursor's cell apart, characters as Unicode and safe inside an element.
#include "platform/web/web_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TRow {
  TCell Cells[TScreen::kColumns];
  // Cells from col on: text's bytes in attr.
  TRow& Put(int col, std::string_view text, uint8_t attr) {
    for (char c : text) Cells[col++] = {static_cast<uint8_t>(c), attr};
    return *this;
  }
};

std::string Html(const TRow& row, int cursorCol = -1) {
  std::string out;
  AppendRowHtml(row.Cells, cursorCol, out);
  return out;
}

std::string Blanks(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

TEST(WebCells, RunsOfOneAttribute) {
  TRow row;
  row.Put(0, "Elemsz\xA0m:", 0x70).Put(9, "12", 0x07).Put(11, "<&>", 0x84);
  EXPECT_EQ(Html(row),
            "<span class=\"f0 b7\">Elemszám:</span>"
            "<span class=\"f7 b0\">12</span>"
            "<span class=\"f4 b0 k\">&lt;&amp;&gt;</span>"
            "<span class=\"f7 b0\">" +
                Blanks(80 - 14) + "</span>");
}

TEST(WebCells, TheCursorsCellIsASpanOfItsOwn) {
  TRow row;
  row.Put(0, "ab", 0x1F);
  EXPECT_EQ(Html(row, 1),
            "<span class=\"f15 b1\">a</span><span class=\"f15 b1 c\">b</span>"
            "<span class=\"f7 b0\">" +
                Blanks(78) + "</span>");
  EXPECT_EQ(Html(row, 0),
            "<span class=\"f15 b1 c\">a</span><span class=\"f15 b1\">b</span>"
            "<span class=\"f7 b0\">" +
                Blanks(78) + "</span>");
  EXPECT_EQ(Html(row, 79), "<span class=\"f15 b1\">ab</span><span class=\"f7 b0\">" + Blanks(77) +
                               "</span><span class=\"f7 b0 c\"> </span>");
}

// Each byte shows what a PC shows, in the cell's one column: the control
// codes' glyphs, NUL blank; the soft hyphen, which a page draws as nothing,
// as a hyphen.
TEST(WebCells, CharactersAsTheyShow) {
  TRow row;
  row.Put(0, std::string_view("\x00\x01\x1A\x7F\xB1\xF0\xFF\x8B\x93", 9), 0x07);
  std::string html = Html(row);
  EXPECT_EQ(html.substr(0, html.find("  ")), "<span class=\"f7 b0\"> ☺→⌂▒-\u00A0őô");
}

}  // namespace

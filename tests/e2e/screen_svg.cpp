/*
 * Turns a grid of terminal cells into one SVG string. ReadScreenCells copies the grid out of a
 * run, and ScreenSvg draws it in two passes, backgrounds first and characters second, because SVG
 * paints later elements over earlier ones. Both passes resolve colours through CellColours and
 * merge neighbouring cells of a row into runs. Nothing is kept between calls, so equal cells and
 * an equal title give an equal string.
 */
#include "e2e/screen_svg.h"

#include <stdexcept>

namespace {

constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;

struct TColours {
  int Fg;
  int Bg;
};

TColours CellColours(const TCellView& cell) {
  int fg = cell.Fg == -1 ? kDefaultForeground : cell.Fg;
  int bg = cell.Bg == -1 ? kDefaultBackground : cell.Bg;
  if (fg < 0 || fg > 15 || bg < 0 || bg > 15)
    throw std::invalid_argument("a cell colour outside the 16 PC colours");
  // The swap comes after the defaults are filled in and before bold is applied, so bold brightens
  // the colour that ends up in front. A bold, reversed cell in default colours goes from 7 on 0 to
  // 0 on 7, then to 8 on 7.
  if (cell.Reverse) std::swap(fg, bg);
  if (cell.Bold && fg < 8) fg += 8;
  return {fg, bg};
}

// Text and attribute values; characters XML does not allow become U+FFFD.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would
        // be negative there, count as below 0x20 and be replaced one by one.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += "\xEF\xBF\xBD";
        else
          out += c;
    }
  }
}

bool IsBlank(const TCellView& cell) {
  return cell.Text == " ";
}

// ---- Backgrounds ----

void AppendBackgrounds(std::string& svg, const std::vector<TCellView>& row, int y) {
  // Blank cells count here too, so the rectangles cover the whole row. Backgrounds 0 0 0 7 7 give
  // one rectangle at x 0, 30 wide, and one at x 30, 20 wide.
  for (size_t start = 0; start < row.size();) {
    int bg = CellColours(row[start]).Bg;
    size_t end = start + 1;
    while (end < row.size() && CellColours(row[end]).Bg == bg) ++end;
    svg += "<rect x=\"" + std::to_string(start * kSvgCellWidth) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string((end - start) * kSvgCellWidth) + "\" height=\"" +
           std::to_string(kSvgCellHeight) + "\" fill=\"" + VgaColour(bg) + "\"/>\n";
    start = end;
  }
}

// ---- Characters ----

// A run of cells that are not blank, in one colour: one text element at its
// first cell's column, its width fixed to its cells' (textLength), so that it
// stands on its cells in any font, monospace or not. Blanks are never text:
// a viewer may collapse them.
struct TTextRun {
  int Fg = -1;
  bool Blink = false;
  size_t Col = 0;
  size_t Cells = 0;
  std::string Text;  // escaped
};

void AppendRun(std::string& svg, const TTextRun& run, int y) {
  // AppendCharacters flushes at each blank, so an empty run is normal and draws nothing.
  if (run.Cells == 0) return;
  svg += "<text x=\"" + std::to_string(run.Col * kSvgCellWidth) + "\" y=\"" +
         std::to_string(y + kSvgBaseline) + "\" textLength=\"" +
         std::to_string(run.Cells * kSvgCellWidth) +
         "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + VgaColour(run.Fg) + "\"" +
         (run.Blink ? " class=\"blink\"" : "") + ">" + run.Text + "</text>\n";
}

void AppendCharacters(std::string& svg, const std::vector<TCellView>& row, int y) {
  TTextRun run;
  for (size_t col = 0; col < row.size(); ++col) {
    const TCellView& cell = row[col];
    if (IsBlank(cell)) {
      AppendRun(svg, run, y);
      run = {};
      continue;
    }
    int fg = CellColours(cell).Fg;
    // Compares the resolved colour, so a bold 4 and a plain 12 share a run.
    if (run.Cells == 0 || fg != run.Fg || cell.Blink != run.Blink) {
      AppendRun(svg, run, y);
      run = TTextRun{fg, cell.Blink, col, 0, ""};
    }
    ++run.Cells;
    AppendEscaped(run.Text, cell.Text);
  }
  // A run that reaches the last column has no blank after it to flush it.
  AppendRun(svg, run, y);
}

bool AnyBlink(const TScreenCells& cells) {
  for (const auto& row : cells)
    for (const TCellView& cell : row)
      if (cell.Blink && !IsBlank(cell)) return true;
  return false;
}

}  // namespace

TScreenCells ReadScreenCells(const TPtyRun& run, int rows, int cols) {
  TScreenCells cells(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) cells[row].push_back(run.Cell(row, col));
  return cells;
}

std::string VgaColour(int pc) {
  // Entry n + 8 is the bright form of entry n, which CellColours relies on for bold: 4 is #AA0000
  // and 12 is #FF5555.
  static constexpr const char* kPalette[16] = {
      "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
      "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
  };
  if (pc < 0 || pc > 15) throw std::invalid_argument("not a PC colour");
  return kPalette[pc];
}

std::string ScreenSvg(const TScreenCells& cells, std::string_view title) {
  // The first row sets the picture's width, so a row of another width is refused before anything
  // is drawn. 25 rows of 80 cells give 800 by 500 pixels.
  size_t cols = cells.empty() ? 0 : cells[0].size();
  for (const auto& row : cells)
    if (row.size() != cols) throw std::invalid_argument("rows of different widths");
  std::string width = std::to_string(cols * kSvgCellWidth);
  std::string height = std::to_string(cells.size() * kSvgCellHeight);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
         "\" viewBox=\"0 0 " + width + " " + height +
         "\" font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Menlo, Consolas, monospace\""
         " font-size=\"" +
         std::to_string(kSvgFontSize) + "\" role=\"img\">\n<title>";
  AppendEscaped(svg, title);
  svg += "</title>\n";
  // Blinking blanks don't count, as they never become text that could use the class.
  if (AnyBlink(cells))
    svg +=
        "<style>.blink { animation: blink 1s step-end infinite; }"
        " @keyframes blink { 50% { opacity: 0; } }</style>\n";
  svg += "<g shape-rendering=\"crispEdges\">\n";
  for (size_t row = 0; row < cells.size(); ++row)
    AppendBackgrounds(svg, cells[row], static_cast<int>(row) * kSvgCellHeight);
  svg += "</g>\n<g>\n";
  for (size_t row = 0; row < cells.size(); ++row)
    AppendCharacters(svg, cells[row], static_cast<int>(row) * kSvgCellHeight);
  svg += "</g>\n</svg>\n";
  return svg;
}

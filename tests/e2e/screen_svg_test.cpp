// The screen pictures: the SVG writer on a small screen of known cells, and
// the picture program on a real run. Each picture is read back with a strict
// little XML reader and drawn back into cells, so a picture passes only if
// it is well-formed and shows every character, in its colours, on its cell.
#include "e2e/screen_svg.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/dialogue_steps.h"

extern char** environ;

namespace {

// ---- Reading XML back ----

struct TElement {
  std::string Name;
  std::map<std::string, std::string> Attributes;
  std::string Text;  // the element's own character data, entities decoded
  std::vector<TElement> Children;
};

// A reader for the XML a picture is made of: a declaration, elements,
// attributes, character data, the five named entities and character
// references. Anything else, or a document that is not well-formed, is an
// error with its offset.
class TXmlReader {
 public:
  explicit TXmlReader(std::string_view doc) : Doc_(doc) {}

  std::optional<TElement> Document(std::string& error) {
    try {
      if (!ValidUtf8()) Fail("not UTF-8");
      if (Doc_.substr(0, 5) == "<?xml") At_ = Doc_.find("?>") + 2;
      SkipSpace();
      TElement root = Element();
      SkipSpace();
      if (At_ != Doc_.size()) Fail("text after the root element");
      return root;
    } catch (const std::runtime_error& e) {
      error = e.what();
      return std::nullopt;
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + " at offset " + std::to_string(At_));
  }
  bool ValidUtf8() const {
    for (size_t i = 0; i < Doc_.size();) {
      unsigned char c = static_cast<unsigned char>(Doc_[i]);
      size_t extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
      if ((c >= 0x80 && c < 0xC2) || c > 0xF4 || i + extra >= Doc_.size()) return false;
      for (size_t k = 1; k <= extra; ++k)
        if ((static_cast<unsigned char>(Doc_[i + k]) & 0xC0) != 0x80) return false;
      if (c < 0x20 && c != '\n' && c != '\t' && c != '\r') return false;
      i += 1 + extra;
    }
    return true;
  }
  void SkipSpace() {
    while (At_ < Doc_.size() && std::isspace(static_cast<unsigned char>(Doc_[At_]))) ++At_;
  }
  void Expect(char c) {
    if (At_ >= Doc_.size() || Doc_[At_] != c) Fail(std::string("expected '") + c + "'");
    ++At_;
  }
  std::string Name() {
    size_t start = At_;
    while (At_ < Doc_.size() && (std::isalnum(static_cast<unsigned char>(Doc_[At_])) ||
                                 Doc_[At_] == ':' || Doc_[At_] == '-' || Doc_[At_] == '_'))
      ++At_;
    if (At_ == start) Fail("expected a name");
    return std::string(Doc_.substr(start, At_ - start));
  }
  // Character data up to the next '<' (or the quote ending an attribute).
  std::string CharacterData(char end) {
    std::string out;
    while (At_ < Doc_.size() && Doc_[At_] != end) {
      char c = Doc_[At_];
      if (c == '<') Fail("'<' in character data");
      if (c != '&') {
        out += c, ++At_;
        continue;
      }
      size_t semi = Doc_.find(';', At_);
      if (semi == std::string::npos) Fail("unended entity");
      std::string_view ref = Doc_.substr(At_ + 1, semi - At_ - 1);
      static const std::map<std::string_view, char> kNamed = {
          {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
      if (auto named = kNamed.find(ref); named != kNamed.end()) {
        out += named->second;
      } else if (ref.size() > 1 && ref[0] == '#') {
        bool hex = ref[1] == 'x';
        unsigned long cp =
            std::strtoul(std::string(ref.substr(hex ? 2 : 1)).c_str(), nullptr, hex ? 16 : 10);
        if (cp == 0 || cp > 0x7F) Fail("character reference the pictures do not use");
        out += static_cast<char>(cp);
      } else {
        Fail("unknown entity &" + std::string(ref) + ";");
      }
      At_ = semi + 1;
    }
    return out;
  }
  TElement Element() {
    Expect('<');
    TElement element;
    element.Name = Name();
    for (;;) {
      SkipSpace();
      if (At_ < Doc_.size() && (Doc_[At_] == '/' || Doc_[At_] == '>')) break;
      std::string name = Name();
      Expect('=');
      Expect('"');
      std::string value = CharacterData('"');
      Expect('"');
      if (!element.Attributes.emplace(name, value).second) Fail("attribute given twice");
    }
    if (Doc_.substr(At_, 2) == "/>") {
      At_ += 2;
      return element;
    }
    Expect('>');
    for (;;) {
      element.Text += CharacterData('<');
      if (Doc_.substr(At_, 2) == "</") break;
      element.Children.push_back(Element());
    }
    At_ += 2;
    if (Name() != element.Name) Fail("end tag of another element than " + element.Name);
    SkipSpace();
    Expect('>');
    return element;
  }

  std::string_view Doc_;
  size_t At_ = 0;
};

// ---- Drawing a picture back into cells ----

struct TDrawnCell {
  std::string Text = " ";
  std::string Fg;  // "#RRGGBB" of the character, empty where none is drawn
  std::string Bg;  // "#RRGGBB", empty where no rectangle covers the cell
};

struct TPicture {
  int Rows = 0, Cols = 0;
  std::vector<std::vector<TDrawnCell>> Cells;
  std::vector<std::string> BlinkingText;

  std::string Row(int row) const {
    std::string text;
    for (const TDrawnCell& cell : Cells[row]) text += cell.Text;
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string Text() const {
    std::string text;
    for (int row = 0; row < Rows; ++row) text += Row(row) + "\n";
    return text;
  }
};

std::vector<std::string> CodePoints(std::string_view utf8) {
  std::vector<std::string> out;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out.emplace_back();
    out.back() += c;
  }
  return out;
}

int Cells(const std::string& pixels, int cell) {
  int value = std::stoi(pixels);
  if (value % cell != 0) throw std::runtime_error("off the cell grid: " + pixels);
  return value / cell;
}

void Draw(const TElement& element, TPicture& picture) {
  const auto& a = element.Attributes;
  if (element.Name == "rect") {
    int col = Cells(a.at("x"), kSvgCellWidth), row = Cells(a.at("y"), kSvgCellHeight);
    int width = Cells(a.at("width"), kSvgCellWidth);
    if (Cells(a.at("height"), kSvgCellHeight) != 1) throw std::runtime_error("a rect of rows");
    for (int c = col; c < col + width; ++c) {
      std::string& bg = picture.Cells.at(row).at(c).Bg;
      if (!bg.empty()) throw std::runtime_error("a background drawn twice");
      bg = a.at("fill");
    }
  } else if (element.Name == "text") {
    // One text per run of cells that are not blank, at its first cell and
    // fitted to its cells' width; a combining mark shares its cell.
    int row = Cells(std::to_string(std::stoi(a.at("y")) - kSvgBaseline), kSvgCellHeight);
    int col = Cells(a.at("x"), kSvgCellWidth);
    if (a.count("lengthAdjust") == 0 || a.at("lengthAdjust") != "spacingAndGlyphs")
      throw std::runtime_error("a text not fitted to its cells: " + element.Text);
    int cells = 0;
    for (const std::string& ch : CodePoints(element.Text)) {
      if (ch == " ") throw std::runtime_error("a blank in a text: " + element.Text);
      bool combining = ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0xCC;
      if (combining && cells > 0) {
        picture.Cells.at(row).at(col + cells - 1).Text += ch;
        continue;
      }
      TDrawnCell& cell = picture.Cells.at(row).at(col + cells++);
      if (!cell.Fg.empty()) throw std::runtime_error("a cell drawn twice: " + element.Text);
      cell.Text = ch;
      cell.Fg = a.at("fill");
    }
    if (Cells(a.at("textLength"), kSvgCellWidth) != cells)
      throw std::runtime_error("a text as wide as " + a.at("textLength") + ": " + element.Text);
    if (a.count("class") && a.at("class") == "blink") picture.BlinkingText.push_back(element.Text);
  }
  for (const TElement& child : element.Children) Draw(child, picture);
}

// The picture of an SVG document, or a failure saying what is wrong with it.
::testing::AssertionResult ReadPicture(const std::string& svg, TPicture& picture) {
  std::string error;
  std::optional<TElement> root = TXmlReader(svg).Document(error);
  if (!root) return ::testing::AssertionFailure() << "not well-formed: " << error;
  if (root->Name != "svg") return ::testing::AssertionFailure() << "root " << root->Name;
  try {
    picture.Cols = Cells(root->Attributes.at("width"), kSvgCellWidth);
    picture.Rows = Cells(root->Attributes.at("height"), kSvgCellHeight);
    picture.Cells.assign(picture.Rows, std::vector<TDrawnCell>(picture.Cols));
    Draw(*root, picture);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << e.what();
  }
  for (int row = 0; row < picture.Rows; ++row)
    for (int col = 0; col < picture.Cols; ++col)
      if (picture.Cells[row][col].Bg.empty())
        return ::testing::AssertionFailure() << "no background at " << row << "," << col;
  return ::testing::AssertionSuccess();
}

TCellView MakeCell(std::string text, int fg, int bg) {
  TCellView cell;
  cell.Text = std::move(text);
  cell.Fg = fg;
  cell.Bg = bg;
  return cell;
}

// ---- The writer ----

// Every kind of cell the terminal gives: characters XML must escape, accented
// letters and ▒, blanks inside and around a run, the default colours, PC
// colours whose ANSI numbers differ (blue 1, red 4, brown 6), reverse video,
// bold dark text (bright on 8-colour terminals) and blinking text beside
// text of the same colour.
TEST(ScreenSvg, DrawsEveryCellWhereItIsInItsColours) {
  TScreenCells cells(2);
  for (const char* ch : {"<", "&", ">", "\"", " ", "é", "▒", " "})
    cells[0].push_back(MakeCell(ch, 0, 7));
  cells[0][2].Bg = 1;
  cells[0][3].Fg = 4;
  cells[1] = {MakeCell(" ", 6, 0), MakeCell("ő", 6, 0),   MakeCell(" ", 7, 0),
              MakeCell("x", 6, 0), MakeCell("d", -1, -1), MakeCell("r", 1, 14),
              MakeCell("b", 2, 0), MakeCell("k", 10, 7)};
  cells[1][5].Reverse = true;
  cells[1][6].Bold = true;
  cells[1][7].Blink = true;

  TPicture picture;
  ASSERT_TRUE(ReadPicture(ScreenSvg(cells, "a <small> screen"), picture));
  ASSERT_EQ(picture.Rows, 2);
  ASSERT_EQ(picture.Cols, 8);
  EXPECT_EQ(picture.Row(0), "<&>\" é▒");
  EXPECT_EQ(picture.Row(1), " ő xdrbk");
  const struct {
    int Row, Col;
    const char* Fg;
    const char* Bg;
  } kColours[] = {
      {0, 0, "#000000", "#AAAAAA"}, {0, 2, "#000000", "#0000AA"}, {0, 3, "#AA0000", "#AAAAAA"},
      {0, 4, "", "#AAAAAA"},        {0, 6, "#000000", "#AAAAAA"}, {0, 7, "", "#AAAAAA"},
      {1, 1, "#AA5500", "#000000"}, {1, 3, "#AA5500", "#000000"}, {1, 4, "#AAAAAA", "#000000"},
      {1, 5, "#FFFF55", "#0000AA"}, {1, 6, "#55FF55", "#000000"}, {1, 7, "#55FF55", "#AAAAAA"},
  };
  for (const auto& k : kColours) {
    const TDrawnCell& cell = picture.Cells[k.Row][k.Col];
    EXPECT_EQ(cell.Fg, k.Fg) << k.Row << "," << k.Col;
    EXPECT_EQ(cell.Bg, k.Bg) << k.Row << "," << k.Col;
  }
  EXPECT_EQ(picture.BlinkingText, std::vector<std::string>{"k"});
}

TEST(ScreenSvg, RefusesAColourOutsideTheSixteen) {
  TScreenCells cells = {{MakeCell("a", -2, 0)}};  // how the harness reads a direct colour
  EXPECT_THROW(ScreenSvg(cells, ""), std::invalid_argument);
}

// ---- The picture program ----

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The program run through the dialogue into a fresh folder: the three
// pictures, each of a whole 80 × 25 screen, showing what that screen shows.
TEST(ScreenPictures, DrawsTheThreeScreensOfARun) {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tablagen-pictures-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::string out = folder + "/screens";
  char* argv[] = {const_cast<char*>(TABLAGEN_SCREEN_PICTURES), out.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  std::map<std::string, TPicture> pictures;
  for (const char* name : {"intro.svg", "base-data.svg", "key-check.svg"}) {
    SCOPED_TRACE(name);
    TPicture& picture = pictures[name];
    ASSERT_TRUE(ReadPicture(ReadWholeFile(std::filesystem::path(out) / name), picture));
    EXPECT_EQ(picture.Rows, 25);
    EXPECT_EQ(picture.Cols, 80);
  }
  std::filesystem::remove_all(folder);

  // The introduction: its title centred on the first row and its last line,
  // all black on light grey.
  const TPicture& intro = pictures["intro.svg"];
  EXPECT_EQ(intro.Row(0), std::string(29, ' ') + std::string(kIntroTitle)) << intro.Text();
  EXPECT_NE(intro.Text().find(std::string(kIntroLastLine) + "\n"), std::string::npos);
  for (const auto& row : intro.Cells)
    for (const TDrawnCell& cell : row) {
      ASSERT_EQ(cell.Bg, "#AAAAAA");
      if (cell.Text != " ") {
        ASSERT_EQ(cell.Fg, "#000000") << cell.Text;
      }
    }

  // The listing: the element count asked for, and each element's line with
  // its two separators, on black.
  const TPicture& listing = pictures["base-data.svg"];
  EXPECT_NE(listing.Text().find(std::string(kElementCountPrompt) + "12\n"), std::string::npos)
      << listing.Text();
  int separators = 0;
  for (const auto& row : listing.Cells)
    for (const TDrawnCell& cell : row)
      if (cell.Text == kSeparator) {
        ++separators;
        EXPECT_EQ(cell.Bg, "#000000");
      }
  EXPECT_EQ(separators, 24);

  // The key check: its title and its answer line.
  const TPicture& check = pictures["key-check.svg"];
  std::string text = check.Text();
  EXPECT_NE(text.find(kKeyCheckTitle), std::string::npos) << text;
  EXPECT_TRUE(text.find(std::string(kAnswerLine) + "TRUE\n") != std::string::npos ||
              text.find(std::string(kAnswerLine) + "FALSE\n") != std::string::npos)
      << text;
}

}  // namespace

// The user's README: short, its links (and those of the pages under docs/)
// lead somewhere, and its walk through the dialogue names each prompt
// exactly as the program writes it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/prompt_texts.h"
#include "phases/question_texts.h"
#include "platform/text/cp852.h"

namespace {

const std::filesystem::path kSource = TABLAGEN_SOURCE_DIR;
// About 250 lines at most, so that a new user reads it to the end.
constexpr int kMostLines = 250;

std::string ReadReadme() {
  std::ifstream in(kSource / "README.md");
  EXPECT_TRUE(in) << "no README.md in " << kSource;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Readme, IsShort) {
  std::string text = ReadReadme();
  int lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_LE(lines, kMostLines);
  EXPECT_GT(lines, 0);
}

// The five prompts a user answers, from the program's own texts in UTF-8,
// as the screen shows them (a trailing blank does not show), each between
// quote marks in text.
void ExpectNamesThePrompts(const std::string& text, const std::string& quote, const char* what) {
  for (std::string_view prompt :
       {kFileNamePrompt.View(), kBaseCountPrompt.View(), kRandomQuestion.View(),
        kQueryCountPrompt.View(), kMergeQuestion.View()}) {
    std::string shown = Cp852ToUtf8(prompt);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_NE(text.find(quote + shown + quote), std::string::npos)
        << what << " does not name the prompt " << shown;
  }
}

TEST(Readme, NamesThePromptsAsTheProgramWritesThem) {
  ExpectNamesThePrompts(ReadReadme(), "`", "the README");
}

// The Windows edition's README.txt, plain text in its zip, names them too.
TEST(Readme, WindowsReadmeNamesThePromptsAsTheProgramWritesThem) {
  std::ifstream in(kSource / "packaging" / "README.txt");
  ASSERT_TRUE(in) << "no packaging/README.txt in " << kSource;
  std::ostringstream text;
  text << in.rdbuf();
  ExpectNamesThePrompts(text.str(), "", "README.txt");
}

// The anchor a heading of a page gets, as GitHub makes it: lower case,
// blanks as "-", other punctuation left out.
std::string Anchor(std::string_view heading) {
  std::string anchor;
  for (unsigned char c : heading) {
    if (c == ' ')
      anchor += '-';
    else if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
      anchor += static_cast<char>(std::tolower(c));
  }
  return anchor;
}

// The anchors of a Markdown page's headings.
std::set<std::string> AnchorsOf(const std::filesystem::path& page) {
  std::ifstream in(page);
  std::set<std::string> anchors;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("#", 0) == 0)
      anchors.insert(Anchor(line.substr(line.find_first_not_of('#') + 1)));
  return anchors;
}

// Every link of the README and of the pages under docs/ to a file of the
// repository names one that is there, and a link into a page a heading of
// it.
TEST(Readme, LinksLeadToFilesOfTheRepository) {
  std::vector<std::filesystem::path> pages = {kSource / "README.md"};
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "docs"))
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  int links = 0;
  for (const std::filesystem::path& page : pages) {
    std::ifstream in(page);
    std::ostringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
      size_t end = text.find(')', at);
      ASSERT_NE(end, std::string::npos) << page;
      std::string target = text.substr(at + 2, end - at - 2);
      if (target.find("://") != std::string::npos) continue;
      size_t hash = target.find('#');
      std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
      target = target.substr(0, hash);
      std::filesystem::path file = target.empty() ? page : page.parent_path() / target;
      ++links;
      EXPECT_TRUE(std::filesystem::exists(file)) << page.filename() << ": " << target;
      if (!anchor.empty()) {
        EXPECT_EQ(AnchorsOf(file).count(anchor), 1u)
            << page.filename() << ": " << target << "#" << anchor;
      }
    }
  }
  EXPECT_GT(links, 0);
}

// The sample files the README quotes begin with the lines it shows: each
// link to one of docs/samples/ that ends a paragraph is followed by a block
// of its first lines.
TEST(Readme, ShowsTheFirstLinesOfTheSamples) {
  std::istringstream lines(ReadReadme());
  std::string link;  // the sample of the paragraph before, or empty
  int shown = 0;
  std::vector<std::string> block;
  auto check = [&] {
    if (link.empty() || block.empty()) return;
    std::ifstream in(kSource / link, std::ios::binary);
    ASSERT_TRUE(in) << link;
    for (const std::string& expected : block) {
      std::string line;
      std::getline(in, line);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      EXPECT_EQ(line, expected) << link;
    }
    ++shown;
    link.clear();
  };
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    ", 0) == 0) {
      block.push_back(line.substr(4));
      continue;
    }
    check();
    block.clear();
    if (line.empty()) continue;
    size_t at = line.rfind("](docs/samples/");
    if (at != std::string::npos)
      link = line.substr(at + 2, line.find(')', at) - at - 2);
    else if (line.back() != ':')
      link.clear();
  }
  check();
  EXPECT_GE(shown, 3);
}

}  // namespace

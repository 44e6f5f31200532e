// The README's command lines, run as a reader would paste them: every code
// block that holds a tablagen command line runs, word for word, in a fresh
// folder with the program on PATH, and must succeed; a block shown after
// "prints:" (or "print:") is what the block before it prints, as the grading example shows
// what the sample solution's grading prints. (The set-up and install
// commands are proved by scripts/fresh-machine-check.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/shell_run.h"

namespace fs = std::filesystem;

namespace {

struct TBlock {
  std::string Text;             // its lines, each with its line end
  bool ShowsOutput = false;     // the paragraph before it ends in "prints:" or "print:"
  bool HasCommandLine = false;  // a line of it begins with "tablagen "
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The README's indented code blocks, in order.
std::vector<TBlock> CodeBlocks() {
  std::ifstream in(fs::path(TABLAGEN_SOURCE_DIR) / "README.md");
  std::vector<TBlock> blocks;
  std::string before;  // the last line that is not code
  bool inBlock = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    ", 0) != 0) {
      inBlock = false;
      if (!line.empty()) before = line;
      continue;
    }
    if (!inBlock) {
      blocks.push_back({});
      blocks.back().ShowsOutput = EndsWith(before, " prints:") || EndsWith(before, " print:");
      inBlock = true;
    }
    std::string code = line.substr(4);
    blocks.back().Text += code + "\n";
    size_t start = code.find_first_not_of(' ');
    if (start != std::string::npos && code.compare(start, 9, "tablagen ") == 0)
      blocks.back().HasCommandLine = true;
  }
  return blocks;
}

TEST(ReadmeE2e, EveryCommandLineRunsAsShown) {
  std::vector<TBlock> blocks = CodeBlocks();
  int ran = 0, shown = 0, graded = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    if (!blocks[b].HasCommandLine) continue;
    SCOPED_TRACE(blocks[b].Text);
    TFolder folder;
    std::ofstream(folder.Path / "block.sh") << blocks[b].Text;
    std::string printed = RunInShell(folder.Path, "sh -e block.sh 2>error.txt; echo \"exit $?\"");
    std::ifstream error(folder.Path / "error.txt");
    std::stringstream errors;
    errors << error.rdbuf();
    ASSERT_GE(printed.size(), 7u);
    EXPECT_EQ(printed.substr(printed.rfind("exit ")), "exit 0\n") << errors.str();
    ++ran;
    if (b + 1 < blocks.size() && blocks[b + 1].ShowsOutput) {
      EXPECT_EQ(printed.substr(0, printed.rfind("exit ")), blocks[b + 1].Text);
      ++shown;
      graded += blocks[b].Text.find("tablagen --grade ") != std::string::npos;
    }
  }
  EXPECT_GE(ran, 3);
  EXPECT_GE(shown, 1);
  EXPECT_EQ(graded, 1) << "the grading example and what it prints";
}

}  // namespace

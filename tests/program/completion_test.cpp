// The bash completion, sourced into a real bash and asked as bash asks it,
// against the command line's own option table.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program/command_line.h"

namespace {

using TWords = std::vector<std::string>;

const char kCompletion[] = TABLAGEN_SOURCE_DIR "/completions/tablagen.bash";

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tablagen-completion-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Folder = tmpl;
    Files = Folder / "files";
    std::filesystem::create_directory(Files);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }

  // What bash offers for the last of words, as the function that the
  // completion registered for tablagen is called by bash, in Files.
  std::set<std::string> Complete(const TWords& words) {
    std::ostringstream script;
    script << "cd " << Quoted(Files.string()) << " || exit 3\n"
           << "source " << Quoted(kCompletion) << " || exit 3\n"
           << "spec=$(complete -p tablagen) || exit 3\n"
           << "fn=${spec#*-F }; fn=${fn%% *}\n"
           << "COMP_WORDS=(tablagen";
    for (const std::string& word : words) script << ' ' << Quoted(word);
    script << ")\nCOMP_CWORD=" << words.size() << "\n"
           << "\"$fn\" tablagen \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
           << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    std::filesystem::path file = Folder / "complete.sh";
    std::ofstream(file) << script.str();
    std::string command = "bash --noprofile --norc " + Quoted(file.string());
    FILE* out = popen(command.c_str(), "r");
    EXPECT_NE(out, nullptr);
    std::string text;
    char buffer[4096];
    for (size_t n; out != nullptr && (n = fread(buffer, 1, sizeof buffer, out)) > 0;)
      text.append(buffer, n);
    int status = out != nullptr ? pclose(out) : -1;
    EXPECT_EQ(status, 0) << "bash failed for " << command;
    std::set<std::string> offered;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) offered.insert(line);
    return offered;
  }

  std::filesystem::path Folder;  // the script bash runs
  std::filesystem::path Files;   // where the file names are completed
};

// Every option of the table, in each of its forms.
std::set<std::string> OptionsOfTheTable() {
  std::set<std::string> names;
  for (const TOption& option : CommandLineOptions()) {
    names.insert("--" + std::string(option.Name));
    if (option.Short != 0) names.insert(std::string{'-', option.Short});
  }
  return names;
}

TEST_F(CompletionTest, CompletesAnOptionFromItsStart) {
  EXPECT_EQ(Complete({"--enc"}), std::set<std::string>{"--encoding"});
  EXPECT_EQ(Complete({"--qu"}), (std::set<std::string>{"--queries", "--query-count", "--quiet"}));
  EXPECT_EQ(Complete({"--base", "alap", "--el"}), std::set<std::string>{"--elements"});
  EXPECT_EQ(Complete({"--base=alap", "--enc"}), std::set<std::string>{"--encoding"});
  EXPECT_EQ(Complete({"--nothing"}), std::set<std::string>{});
}

// Completing a lone dash, or nothing, offers exactly the options of the
// table: one the completion lacks, or one the program no longer has, fails.
TEST_F(CompletionTest, OffersExactlyTheOptionsOfTheTable) {
  EXPECT_EQ(Complete({"-"}), OptionsOfTheTable());
  EXPECT_EQ(Complete({""}), OptionsOfTheTable());
}

// After an option that takes a value, what is typed is that value; after one
// that takes none, the next option.
TEST_F(CompletionTest, KnowsWhichOptionsTakeAValue) {
  for (const std::string& option : OptionsOfTheTable()) {
    bool takesValue = false;
    for (const TOption& o : CommandLineOptions())
      if (option == "--" + std::string(o.Name) || option == std::string{'-', o.Short})
        takesValue = o.Values > 0;
    EXPECT_EQ(Complete({option, "--enc"}).empty(), takesValue) << option;
  }
}

TEST_F(CompletionTest, CompletesTheValues) {
  std::ofstream(Files / "alap.dat") << "";
  std::filesystem::create_directory(Files / "adatok");
  const std::set<std::string> files = {"adatok", "alap.dat"};
  struct TCase {
    TWords Words;
    std::set<std::string> Offered;
  } cases[] = {
      {{"--encoding", ""}, {"cp852", "utf-8"}},
      {{"--encoding", "u"}, {"utf-8"}},
      {{"--encoding", "=", "c"}, {"cp852"}},  // --encoding=c, as bash splits it
      {{"--encoding", "="}, {"cp852", "utf-8"}},
      {{"--base", "a"}, files},
      {{"--queries", ""}, files},
      {{"--merged", "=", "al"}, {"alap.dat"}},
      {{"--base", "alap", "--queries", "ad"}, {"adatok"}},
      {{"--answers-of", "al"}, {"alap.dat"}},  // two files, then the options again
      {{"--answers-of", "alap.dat", "ad"}, {"adatok"}},
      {{"--answers-of", "alap.dat", "alap.dat", "--enc"}, {"--encoding"}},
      {{"--grade", "alap.dat", "alap.dat", "ad"}, {"adatok"}},  // three files
      {{"--grade", "alap.dat", "alap.dat", "alap.dat", "--enc"}, {"--encoding"}},
      {{"--elements", ""}, {}},
      {{"--seed", "1"}, {}},
      {{"--quiet", "a"}, {}},  // the program takes no operands
  };
  for (const TCase& c : cases) {
    std::string shown;
    for (const std::string& w : c.Words) shown += "[" + w + "] ";
    EXPECT_EQ(Complete(c.Words), c.Offered) << shown;
  }
}

}  // namespace

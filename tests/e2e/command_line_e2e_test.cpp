// The program as a command: --help, --version and usage errors, and scripted
// runs, all with no terminal at all (a new session, standard input from
// /dev/null, output into pipes); the progress line when standard error is a
// terminal; a scripted run stopped by a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/pty_harness.h"
#include "e2e/run_checks.h"
#include "support/iconv_cp852.h"
#include "support/known_files.h"
#include "support/scripted_args.h"

namespace fs = std::filesystem;

namespace {

const std::string kReportOfFive =
    std::string(29, ' ') + "Nagy László: 1\n" + std::string(31, ' ') + "Major Éva: 1\n" +
    std::string(24, ' ') + "Bukovszky Sándor: 1\n" + std::string(28, ' ') + "Malgot Ágnes: 1\n" +
    std::string(27, ' ') + "Altai Antalné: 1\n" + "Van-e kulcsismétlôdés a file-ban?: FALSE\n";

TEST(CommandLineE2e, HelpAndVersion) {
  TDetachedRun help = RunWithoutTerminal({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_EQ(help.Stdout.rfind("Usage: tablagen\n", 0), 0u) << help.Stdout;
  EXPECT_NE(help.Stdout.find("--query-count M"), std::string::npos);
  EXPECT_EQ(help.Stderr, "");
  EXPECT_TRUE(help.Files.empty());

  TDetachedRun version = RunWithoutTerminal({"--version"});
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Stdout, "tablagen " TABLAGEN_VERSION "\n");
  EXPECT_EQ(version.Stderr, "");
}

// The manual page's examples that show their exit status ("; echo $?") are
// what the program does: each command run by the shell, in a fresh folder
// with the program on PATH, writes exactly the lines shown under it (its
// standard error included).
TEST(CommandLineE2e, ManualPageExitStatusExamples) {
  std::ifstream in(fs::path(TABLAGEN_SOURCE_DIR) / "docs" / "tablagen.1");
  ASSERT_TRUE(in);
  auto plain = [](std::string line) {  // the escapes an example uses
    for (auto [escape, text] : {std::pair{"\\-", "-"}, {"\\e", "\\"}})
      for (size_t at = 0; (at = line.find(escape, at)) != std::string::npos; at += 1)
        line.replace(at, 2, text);
    return line;
  };
  std::vector<std::pair<std::string, std::string>> examples;  // command, its output
  bool inExample = false, collecting = false;  // collecting: the output of an example
  for (std::string line; std::getline(in, line);) {
    if (line == ".EX" || line == ".EE") {
      inExample = line == ".EX";
      collecting = false;
      continue;
    }
    if (!inExample) continue;
    line = plain(line);
    const std::string kShown = "; echo $?";
    if (line.rfind("$ ", 0) == 0) {
      collecting = line.size() > kShown.size() &&
                   line.compare(line.size() - kShown.size(), kShown.size(), kShown) == 0;
      if (collecting) examples.push_back({line.substr(2), ""});
    } else if (collecting) {
      examples.back().second += line + "\n";
    }
  }
  ASSERT_GE(examples.size(), 3u);
  char tmpl[] = "/tmp/tablagen-manual-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  for (const auto& [command, output] : examples) {
    SCOPED_TRACE(command);
    std::string script = "cd '" + std::string(tmpl) + "' && PATH='" +
                         fs::path(TABLAGEN_BINARY).parent_path().string() + "':$PATH; (" + command +
                         ") 2>&1";
    FILE* shell = popen(script.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string got;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, shell)) > 0;) got.append(buffer, n);
    pclose(shell);
    EXPECT_EQ(got, output);
  }
  EXPECT_TRUE(fs::is_empty(tmpl));
  fs::remove_all(tmpl);
}

// A message, the hint, exit code 2; nothing on standard output, no file.
TEST(CommandLineE2e, UsageErrorsCreateNothing) {
  const TArgs kCases[] = {
      {"--bogus"},
      {"alap"},
      With({"stray"}),
      With({"--elements", "6"}),
      {"--base", "alap", "--elements", "$1f", "--queries", "k", "--query-count", "4"},
      {"--base", "alap", "--elements", "-5", "--queries", "k", "--query-count", "4"},
      {"--base", "alap", "--elements", "5", "--queries", "k", "--query-count", "2147483648"},
      With({"--seed", "4294967296"}),
      With({"--seed", "1", "--clock"}),
      With({"--encoding", "latin2"}),
      {"--base", "alap", "--elements", "5"},
      {"--answers-of", "alap.dat"},
      {"--answers-of", "alap.dat", "kereso.dat", "--quiet"},
  };
  for (const TArgs& args : kCases) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    TDetachedRun run = RunWithoutTerminal(args);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Stdout, "");
    size_t firstEnd = run.Stderr.find('\n');
    ASSERT_NE(firstEnd, std::string::npos) << run.Stderr;
    EXPECT_EQ(run.Stderr.rfind("tablagen: ", 0), 0u) << run.Stderr;
    EXPECT_EQ(run.Stderr.substr(firstEnd + 1), "Try 'tablagen --help'.\n");
    EXPECT_TRUE(run.Files.empty());
  }
}

// Under setsid, standard input from /dev/null: the files of the dialogue,
// the report on standard output, nothing on standard error.
TEST(CommandLineE2e, ScriptedRunWithoutATerminal) {
  TDetachedRun run = RunWithoutTerminal(With({"--merged=egyben"}));
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "");
  EXPECT_EQ(run.Stdout, kReportOfFive);
  EXPECT_EQ(run.Files, (std::vector<std::string>{"alap.dat", "egyben.dat", "kereso.dat"}));
  EXPECT_EQ(run.FileBytes["alap.dat"], BaseOfFive());
  EXPECT_EQ(run.FileBytes["kereso.dat"], FourQueries());
  EXPECT_EQ(run.FileBytes["egyben.dat"], MergedOfFiveAndFour());

  TDetachedRun quiet = RunWithoutTerminal(With({"--quiet", "--encoding", "utf-8"}));
  EXPECT_EQ(quiet.ExitCode, 0) << quiet.Stderr;
  EXPECT_EQ(quiet.Stdout, "Van-e kulcsismétlôdés a file-ban?: FALSE\n");
  EXPECT_EQ(quiet.FileBytes["alap.dat"], IconvFromCp852("UTF-8", BaseOfFive()));
  EXPECT_EQ(quiet.FileBytes["kereso.dat"], IconvFromCp852("UTF-8", FourQueries()));

  TDetachedRun clock = RunWithoutTerminal(With({"--clock"}));
  EXPECT_EQ(clock.ExitCode, 0);
  EXPECT_EQ(clock.Stderr.rfind("seed: ", 0), 0u) << clock.Stderr;
  EXPECT_EQ(std::count(clock.Stderr.begin(), clock.Stderr.end(), '\n'), 1) << clock.Stderr;
  EXPECT_EQ(clock.Stderr.back(), '\n');
}

// --answers-of on files made earlier: the answers on standard output, no
// file created, not even the key check's scratch file; a file that cannot
// be read is named, with exit code 1.
TEST(CommandLineE2e, AnswersOfFilesMadeEarlier) {
  auto prepare = [](const fs::path& folder) {
    std::ofstream(folder / "alap.dat", std::ios::binary) << BaseOfFive();
    std::ofstream(folder / "kereso.dat", std::ios::binary) << FourQueries();
  };
  TDetachedRun run = RunWithoutTerminal({"--answers-of", "alap.dat", "kereso.dat"}, prepare);
  EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
  EXPECT_EQ(run.Stdout,
            "4\nNagy László\t1\tBalázs utca 68\t1313404\n"
            "Bukovszky Sándor\t1\tBorsos krt. 15\t8827948\n"
            "Altai Antalné\t1\tÁkos utca 68\t6207485\nNagy Ákos\t0\t\t\n");
  EXPECT_EQ(run.Stderr, "3 of 4 query keys are in the base data\n");
  EXPECT_EQ(run.Files, (std::vector<std::string>{"alap.dat", "kereso.dat"}));

  TDetachedRun missing = RunWithoutTerminal({"--answers-of", "alap.dat", "kereso"}, prepare);
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Stdout, "");
  EXPECT_EQ(missing.Stderr, "tablagen: kereso: cannot be read: No such file or directory\n");
  EXPECT_EQ(missing.Files, (std::vector<std::string>{"alap.dat", "kereso.dat"}));
}

// --answers-of on the files of a scripted run prints what its answers file
// holds, in UTF-8 with newline line ends, in either encoding of the files.
TEST(CommandLineE2e, AnswersOfARunAreItsAnswersFile) {
  for (const char* encoding : {"cp852", "utf-8"}) {
    SCOPED_TRACE(encoding);
    TDetachedRun run = RunWithoutTerminal(
        {"--base", "alap", "--elements", "20000", "--queries", "kereso", "--query-count", "3000",
         "--seed", "77", "--answers", "valasz", "--encoding", encoding, "--quiet"});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(run.Files, (std::vector<std::string>{"alap.dat", "kereso.dat", "valasz.dat"}));
    std::string expected = run.FileBytes["valasz.dat"];
    if (std::string(encoding) == "cp852") expected = IconvFromCp852("UTF-8", expected).value();
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 3001);

    TDetachedRun answers = RunWithoutTerminal(
        {"--answers-of", "alap.dat", "kereso.dat", "--encoding", encoding},
        [&](const fs::path& folder) {
          std::ofstream(folder / "alap.dat", std::ios::binary) << run.FileBytes["alap.dat"];
          std::ofstream(folder / "kereso.dat", std::ios::binary) << run.FileBytes["kereso.dat"];
        });
    EXPECT_EQ(answers.ExitCode, 0) << answers.Stderr;
    int found = 0;  // the answers whose count is not 0
    std::istringstream lines(expected.substr(expected.find('\n') + 1));
    for (std::string line; std::getline(lines, line);)
      found += line.find("\t0\t") != line.find('\t');
    EXPECT_EQ(answers.Stderr, std::to_string(found) + " of 3000 query keys are in the base data\n");
    EXPECT_TRUE(answers.Stdout == expected) << "the answers differ from the answers file";
  }
}

// A refused name: one line naming the file, exit code 1, and nothing
// created, not even the base file whose name was good.
TEST(CommandLineE2e, RefusedNameCreatesNothing) {
  TDetachedRun run = RunWithoutTerminal(With({"--merged", "van"}), [](const fs::path& folder) {
    std::ofstream(folder / "van.dat") << "1\r\n";
  });
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Stdout, "");
  EXPECT_EQ(run.Stderr, "tablagen: van.dat: the file already exists\n");
  EXPECT_EQ(run.Files, std::vector<std::string>{"van.dat"});
  EXPECT_EQ(run.FileBytes["van.dat"], "1\r\n");
}

// Standard error on a terminal: one line per phase, drawn over itself and
// cleared at the end; the report goes to its file.
TEST(CommandLineE2e, ProgressOnATerminalIsClearedAtTheEnd) {
  TPtyOptions options;
  options.Args = {"--base", "alap",          "--elements", "1500000", "--queries",
                  "kereso", "--query-count", "100000",     "--quiet"};
  options.StdinFrom = "/dev/null";
  options.StdoutTo = "report.txt";
  TPtyRun run(options);
  EXPECT_TRUE(run.WaitForText("base data: ")) << run.ScreenText();
  EXPECT_TRUE(run.WaitForText("/1500000 elements, ")) << run.ScreenText();
  ASSERT_TRUE(run.WaitForExit(60s)) << run.ScreenText();
  EXPECT_EQ(run.ExitCode(), 0);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(run.Row(r), "") << "row " << r;
  EXPECT_EQ(run.Cursor().col, 0);
  EXPECT_EQ(run.ReadFile("report.txt"), "Van-e kulcsismétlôdés a file-ban?: TRUE\n");
}

// SIGTERM and Ctrl-C end a scripted run like any command: killed by the
// signal, the base file a prefix of what a whole run writes.
TEST(CommandLineE2e, SignalsEndAScriptedRun) {
  // The elements do not depend on N: a shorter whole run gives the bytes to
  // compare with, after the first line.
  TDetachedRun whole = RunWithoutTerminal(
      {"--base", "alap", "--elements", "400000", "--queries", "k", "--query-count", "1"});
  ASSERT_EQ(whole.ExitCode, 0);
  std::string wholeBase = whole.FileBytes["alap.dat"];
  wholeBase.erase(0, wholeBase.find('\n') + 1);

  for (bool ctrlC : {false, true}) {
    SCOPED_TRACE(ctrlC ? "Ctrl-C" : "SIGTERM");
    TPtyOptions options;
    options.Args = {"--base",    "alap", "--elements",    "100000000",
                    "--queries", "k",    "--query-count", "1"};
    TPtyRun run(options);
    ASSERT_TRUE(WaitForFileSize(run, "alap.dat", 64 * 1024));
    if (ctrlC)
      run.Ctrl('c');
    else
      run.Signal(SIGTERM);
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.KilledBy(), ctrlC ? SIGINT : SIGTERM);
    std::string base = run.ReadFile("alap.dat");
    ASSERT_EQ(base.rfind("100000000\r\n", 0), 0u);
    EXPECT_TRUE(IsPrefixOf(base.substr(11), wholeBase));
    EXPECT_FALSE(fs::exists(run.Folder() / "k.dat"));
  }
}

// Two scripted runs at once in one folder: each key check keeps to its own
// scratch file, so both succeed and neither leaves one behind.
TEST(CommandLineE2e, TwoRunsInOneFolderAtOnce) {
  char tmpl[] = "/tmp/tablagen-two-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::path folder = tmpl;
  std::string run = std::string(TABLAGEN_BINARY) + " --elements 300000 --query-count 10 --quiet";
  std::string script = "cd '" + folder.string() + "' || exit; " + run +
                       " --base a1 --queries q1 >o1 2>e1 & p1=$!; " + run +
                       " --base a2 --queries q2 >o2 2>e2 & p2=$!; wait $p1; r1=$?; wait $p2; "
                       "echo $r1 $?";
  FILE* shell = popen(script.c_str(), "r");
  ASSERT_NE(shell, nullptr);
  char codes[64] = {};
  ASSERT_NE(std::fgets(codes, sizeof codes, shell), nullptr);
  pclose(shell);
  auto read = [&](const char* name) {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_STREQ(codes, "0 0\n") << read("e1") << read("e2");
  EXPECT_EQ(read("e1") + read("e2"), "");
  EXPECT_FALSE(fs::exists(folder / "_munka_.dat"));
  std::string base = read("a1.dat");
  EXPECT_EQ(base.size(), read("a2.dat").size());
  EXPECT_TRUE(base == read("a2.dat")) << "the two base files differ";
  EXPECT_TRUE(read("q1.dat") == read("q2.dat")) << "the two query files differ";
  EXPECT_GT(read("q1.dat").size(), 0u);
  fs::remove_all(folder);
}

}  // namespace

// Pictures of the program's screens for the README, taken from a real run in
// a pseudo-terminal: the introduction, a base data listing, and the key check
// with its answer. Usage: screen_pictures FOLDER (writes intro.svg,
// base-data.svg and key-check.svg there). The data come from the fixed start,
// so the same program gives the same pictures.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "e2e/dialogue_steps.h"
#include "e2e/pty_harness.h"
#include "e2e/screen_svg.h"

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;
// As many elements as the listing shows without scrolling its screen.
constexpr int kElements = 12;

// Reads output until the screen has stayed the same for a while, so that a
// picture never catches a screen half drawn.
bool WaitForStillScreen(TPtyRun& run) {
  std::string before = ScreenSvg(ReadScreenCells(run, kRows, kCols), "");
  for (int tries = 0; tries < 50; ++tries) {
    run.Linger(150ms);
    std::string now = ScreenSvg(ReadScreenCells(run, kRows, kCols), "");
    if (now == before) return true;
    before = now;
  }
  return false;
}

void Check(const ::testing::AssertionResult& step) {
  if (!step) throw std::runtime_error(step.message());
}

void TakePicture(TPtyRun& run, const std::filesystem::path& file, const std::string& title) {
  if (!WaitForStillScreen(run)) throw std::runtime_error("the screen never stood still");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << ScreenSvg(ReadScreenCells(run, kRows, kCols), title);
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
  std::cout << file.string() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screen_pictures FOLDER\n";
    return 2;
  }
  try {
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    TPtyOptions options;
    options.Rows = kRows;
    options.Cols = kCols;
    TPtyRun run(options);
    TRunAnswers answers;
    answers.Elements = kElements;

    if (!run.WaitForText(kIntroLastLine)) throw std::runtime_error("no introduction");
    TakePicture(run, folder / "intro.svg", "tablagen: the introduction");
    Check(PassIntroduction(run));
    Check(AnswerBaseParameters(run, answers));
    if (!run.WaitUntil([&] { return CountOnScreen(run, kSeparator) == 2 * kElements; }))
      throw std::runtime_error("the listing did not end; the screen:\n" + run.ScreenText());
    TakePicture(run, folder / "base-data.svg", "tablagen: a base data listing");
    Check(PassBaseDataWait(run));
    TakePicture(run, folder / "key-check.svg", "tablagen: the key check and its answer");

    // The rest of the run, so that it ends as a user's would.
    Check(PassAnswerWait(run));
    Check(AnswerQueryParameters(run, answers));
    Check(PassQueryWait(run));
    Check(AnswerMergeQuestion(run, answers));
    if (!run.WaitForExit() || run.ExitCode() != 0)
      throw std::runtime_error("the run did not end with exit code 0");
  } catch (const std::exception& e) {
    std::cerr << "screen_pictures: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

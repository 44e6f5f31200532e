/*
 * Judges a run from the outside, by its terminal's screen, the files in its folder and its
 * process's /proc status. FindReport looks at the screen as it stands and pumps no output, so the
 * caller waits first; WaitForFileSize does pump while it polls.
 */
#include "e2e/run_checks.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

TReportOnScreen FindReport(const TPtyRun& run) {
  // One text per cell, in reading order.
  std::string flowing = run.FlowingText();
  // A byte of the form 10xxxxxx continues a UTF-8 character, so any other byte opens a new cell.
  // An index into cells is then a screen position, which a byte offset is not once non-ASCII text
  // appears.
  std::vector<std::string> cells;
  for (unsigned char c : flowing) {
    if ((c & 0xC0) != 0x80) cells.emplace_back();
    cells.back() += static_cast<char>(c);
  }
  std::string screen = run.ScreenText();
  int rows = static_cast<int>(std::count(screen.begin(), screen.end(), '\n'));
  int cols = rows > 0 ? static_cast<int>(cells.size()) / rows : 0;
  const std::string head = "Runtime error ";
  const size_t length = head.size() + 17;  // "NNN at XXXX:YYYY."
  TReportOnScreen report;
  for (size_t at = 0; at + length <= cells.size(); ++at) {
    size_t k = 0;
    while (k < head.size() && cells[at + k] == std::string(1, head[k])) ++k;
    if (k < head.size()) continue;
    // On an 80-column screen, position 85 is row 1, column 5.
    report.Row = static_cast<int>(at) / cols;
    report.Col = static_cast<int>(at) % cols;
    for (size_t i = at; i < at + length; ++i) report.Text += cells[i];
    report.FollowsText = at > 0 && cells[at - 1] != " ";
    report.Last = std::all_of(cells.begin() + static_cast<long>(at + length), cells.end(),
                              [](const std::string& cell) { return cell == " "; });
    break;
  }
  return report;
}

::testing::AssertionResult IsPrefixOf(const std::string& part, const std::string& whole) {
  if (part.empty()) return ::testing::AssertionFailure() << "the file is empty";
  if (part.size() > whole.size())
    return ::testing::AssertionFailure()
           << part.size() << " bytes, more than the " << whole.size() << " to compare with";
  size_t at = 0;
  while (at < part.size() && part[at] == whole[at]) ++at;
  if (at == part.size()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "of " << part.size() << " bytes, byte " << at << " differs from the file compared with";
}

bool WaitForFileSize(TPtyRun& run, const std::string& name, size_t size) {
  return run.WaitUntil([&] {
    // With an error_code a file that does not exist yet raises no exception; the condition is just
    // false and the wait goes on.
    std::error_code ec;
    auto now = std::filesystem::file_size(run.Folder() / name, ec);
    return !ec && now >= size;
  });
}

::testing::AssertionResult LimitAddressSpace(const TPtyRun& run, long long moreKb) {
  std::ifstream status("/proc/" + std::to_string(run.Pid()) + "/status");
  long long sizeKb = 0;
  // In a line such as "VmSize:   5120 kB" stoll skips the blanks and stops before the unit. If the
  // status file cannot be opened, sizeKb stays 0 and the check fails below.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) sizeKb = std::stoll(line.substr(7));
  if (sizeKb <= 0) return ::testing::AssertionFailure() << "no VmSize for " << run.Pid();
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(sizeKb + moreKb) * 1024;
  if (prlimit(run.Pid(), RLIMIT_AS, &limit, nullptr) != 0)
    return ::testing::AssertionFailure() << "prlimit refused";
  return ::testing::AssertionSuccess();
}

// The files a run wrote, as the page offers them: every regular file below
// the root at any depth, named relative to the run's folder where it lies
// below it, with the skipped folders left out, each under a download name a
// browser keeps and that no other file of the run has.
#include "platform/web/web_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void Touch(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs("x\r\n", f);
  std::fclose(f);
}

TEST(WebFiles, EveryRegularFileBelowTheRootButTheSkippedFolders) {
  char root[] = "/tmp/web_files_test_XXXXXX";
  ASSERT_NE(mkdtemp(root), nullptr);
  std::string r = root;
  for (const char* dir : {"/home", "/home/run", "/dev", "/tmp"})
    ASSERT_EQ(mkdir((r + dir).c_str(), 0700), 0);
  Touch(r + "/home/run/alap.dat");
  Touch(r + "/home/run/kereso.dat");
  Touch(r + "/home/run/sub_x.dat");
  ASSERT_EQ(mkdir((r + "/home/run/sub").c_str(), 0700), 0);
  Touch(r + "/home/run/sub/x.dat");
  Touch(r + "/tmp/x.dat");
  Touch(r + "/dev/null.dat");
  ASSERT_EQ(symlink("alap.dat", (r + "/home/run/link.dat").c_str()), 0);

  std::vector<TWrittenFile> files = ListWrittenFiles(r, r + "/home/run", {r + "/dev"});
  std::vector<std::string> seen;
  for (const TWrittenFile& f : files) seen.push_back(f.Path + " | " + f.Shown + " | " + f.Name);
  std::sort(seen.begin(), seen.end());
  std::string flat = SafeDownloadName(r) + "_tmp_x.dat";
  EXPECT_EQ(seen, (std::vector<std::string>{
                      r + "/home/run/alap.dat | alap.dat | alap.dat",
                      r + "/home/run/kereso.dat | kereso.dat | kereso.dat",
                      r + "/home/run/sub/x.dat | sub/x.dat | sub_x_2.dat",
                      r + "/home/run/sub_x.dat | sub_x.dat | sub_x.dat",
                      r + "/tmp/x.dat | " + r + "/tmp/x.dat | " + flat,
                  }));

  std::filesystem::remove_all(r);
}

// Names as the program's dialogue lets them be typed, and the names every
// browser saves them under unchanged.
TEST(WebFiles, SafeDownloadNames) {
  const struct {
    const char* Shown;
    const char* Safe;
  } kCases[] = {
      {"alap.dat", "alap.dat"},
      {"alapő Ű.dat", "alapő Ű.dat"},
      {".dat", "_.dat"},
      {"", "_"},
      {"  alap.dat", "__alap.dat"},
      {"alap. ", "alap__"},
      {"nincs/alap.dat", "nincs_alap.dat"},
      {"../x.dat", "_.._x.dat"},
      {"a\\b:c*d?e\"f<g>h|i.dat", "a_b_c_d_e_f_g_h_i.dat"},
      {"tab\there\x7F.dat", "tab_here_.dat"},
      {"CON.dat", "_CON.dat"},
      {"com1.dat", "_com1.dat"},
      {"lpt9", "_lpt9"},
      {"CONSOLE.dat", "CONSOLE.dat"},
      {"COM0.dat", "COM0.dat"},
  };
  for (const auto& c : kCases) EXPECT_EQ(SafeDownloadName(c.Shown), c.Safe) << c.Shown;
}

}  // namespace

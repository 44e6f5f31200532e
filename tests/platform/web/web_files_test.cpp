// The files a run wrote, as the page offers them: every regular file below
// the root at any depth, named relative to the run's folder where it lies
// below it, with the skipped folders left out.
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
  Touch(r + "/tmp/x.dat");
  Touch(r + "/dev/null.dat");
  ASSERT_EQ(symlink("alap.dat", (r + "/home/run/link.dat").c_str()), 0);

  std::vector<TWrittenFile> files = ListWrittenFiles(r, r + "/home/run", {r + "/dev"});
  std::vector<std::string> seen;
  for (const TWrittenFile& f : files) seen.push_back(f.Path + " | " + f.Shown + " | " + f.Name);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      r + "/home/run/alap.dat | alap.dat | alap.dat",
                      r + "/home/run/kereso.dat | kereso.dat | kereso.dat",
                      r + "/tmp/x.dat | " + r + "/tmp/x.dat | x.dat",
                  }));

  std::filesystem::remove_all(r);
}

}  // namespace

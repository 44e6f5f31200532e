#include "phases/work_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/new_data_file.h"
#include "dialogue/run_state.h"
#include "generator/random_source.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/console/console.h"
#include "platform/text/cp852.h"
#include "support/phase_fixture.h"

namespace {

std::vector<int64_t> gAdvances;
std::vector<std::pair<std::string, int32_t>> gKeyCounts;

void RecordAdvance(int64_t done) {
  gAdvances.push_back(done);
}
void RecordKeyCount(const String40& key, int32_t count) {
  gKeyCounts.emplace_back(std::string(key.View()), count);
}

class WorkWatchTest : public PhaseTest {
 protected:
  void SetUp() override {
    PhaseTest::SetUp();
    gAdvances.clear();
    gKeyCounts.clear();
  }
  // Calls work, watched through the hook only, and returns the units it
  // reported; the screen must stay as it was.
  std::vector<int64_t> Watch(void (*work)()) {
    gAdvances.clear();
    WorkWatch = {false, RecordAdvance, RecordKeyCount};
    uint64_t generation = Screen.Generation;
    work();
    WorkWatch = {};
    EXPECT_EQ(Screen.Generation, generation) << "the unlisted work wrote to the screen";
    return gAdvances;
  }
  static std::vector<int64_t> OneTo(int64_t n) {
    std::vector<int64_t> v;
    for (int64_t i = 1; i <= n; ++i) v.push_back(i);
    return v;
  }
  static void Create(TTextFile& f, const char* name) {
    Assign(f, name);
    ASSERT_EQ(CreateDataFile(f).Outcome, TNewDataFile::Created);
  }
};

// Each phase's work, unlisted, tells the hook after every unit, counting
// from 1; the key check hands over its listing as (key, count) pairs; the
// files are those of the listed phases.
TEST_F(WorkWatchTest, EachUnitIsToldAndTheFilesAreTheListedOnes) {
  RunBaseData("l_alap", 1000);
  CheckKeyRepetition();
  RunQueries("l_kereso", 100);

  RandomState = 0;
  BaseFileName = "alap";
  Create(BaseFile, "alap.dat");
  ElementCount = 1000;
  EXPECT_EQ(Watch(WriteBaseData), OneTo(1000));
  EXPECT_EQ(Watch([] { KeysRepeat = CheckBaseKeys(); }), OneTo(2000));
  EXPECT_TRUE(KeysRepeat);
  QueryFileName = "kereso";
  Create(QueryFile, "kereso.dat");
  QueryCount = 100;
  EXPECT_EQ(Watch(WriteQueries), OneTo(100));
  TTextFile merged;
  Create(merged, "egyben.dat");
  static TTextFile* mergedFile = &merged;
  // The merge: a step a line, or a run of whole lines at once; one at least
  // for each of its two files.
  std::vector<int64_t> copySteps = Watch([] { WriteMergedFile(*mergedFile); });
  EXPECT_GE(copySteps.size(), 2u);
  EXPECT_EQ(copySteps, OneTo(static_cast<int64_t>(copySteps.size())));

  EXPECT_EQ(ReadFile("alap.dat"), ReadFile("l_alap.dat"));
  EXPECT_EQ(ReadFile("kereso.dat"), ReadFile("l_kereso.dat"));
  EXPECT_EQ(ReadFile("egyben.dat"), ReadFile("alap.dat") + ReadFile("kereso.dat"));
  // The pairs: 818 distinct names, the highest count 4, all 1000 counted.
  ASSERT_EQ(gKeyCounts.size(), 818u);
  int highest = 0;
  long total = 0;
  for (const auto& [key, count] : gKeyCounts) {
    highest = std::max(highest, count);
    total += count;
  }
  EXPECT_EQ(highest, 4);
  EXPECT_EQ(total, 1000);
  EXPECT_EQ(gKeyCounts[0].first, std::string(Cp852("Nagy László")));
}

}  // namespace

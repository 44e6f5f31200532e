#include "phases/work_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dialogue/new_data_file.h"
#include "phases/base_data.h"
#include "phases/key_check.h"
#include "phases/merge.h"
#include "phases/queries.h"
#include "platform/console/console.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "support/phase_fixture.h"

namespace {

// What a watch was told, in order.
struct TTold {
  std::vector<std::pair<TWorkUnit, int64_t>> Plans;
  std::vector<int64_t> Advances;
  std::vector<int32_t> Items;                            // the numbers begun
  std::vector<std::pair<TItemPart, std::string>> Parts;  // the parts written
  std::vector<std::pair<std::string, int32_t>> KeyCounts;
  int Finished = 0;
};

TWorkWatch Recording(TTold& told) {
  TWorkWatch watch;
  watch.Context = &told;
  watch.Planned = [](void* c, TWorkUnit unit, int64_t total) {
    static_cast<TTold*>(c)->Plans.emplace_back(unit, total);
  };
  watch.ItemBegun = [](void* c, int32_t n) { static_cast<TTold*>(c)->Items.push_back(n); };
  watch.ItemWritten = [](void* c, TItemPart part, const String40& text) {
    static_cast<TTold*>(c)->Parts.emplace_back(part, std::string(text.View()));
  };
  watch.Advanced = [](void* c, int64_t done) { static_cast<TTold*>(c)->Advances.push_back(done); };
  watch.KeyCounted = [](void* c, const String40& key, int32_t count) {
    static_cast<TTold*>(c)->KeyCounts.emplace_back(std::string(key.View()), count);
  };
  watch.Finished = [](void* c) { ++static_cast<TTold*>(c)->Finished; };
  return watch;
}

class WorkWatchTest : public PhaseTest {
 protected:
  // Calls work, watched by a recording watch only, and returns what it was
  // told; the screen must stay as it was.
  TTold Watch(void (*work)()) {
    TTold told;
    ::Run.Watch = Recording(told);
    uint64_t generation = ::Run.Screen.Generation;
    work();
    ::Run.Watch = {};
    EXPECT_EQ(::Run.Screen.Generation, generation) << "the unlisted work wrote to the screen";
    return told;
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

// Each phase's work, watched without the listing, tells what it plans in
// which unit, each item and its parts as written, each unit counting from
// 1, the key check's listing as (key, count) pairs, and its end; the files
// are those of the listed phases.
TEST_F(WorkWatchTest, EachPhaseTellsItsUnitsAndTheFilesAreTheListedOnes) {
  RunBaseData("l_alap", 1000);
  CheckKeyRepetition();
  RunQueries("l_kereso", 100);

  ::Run.RandomState = 0;
  ::Run.BaseFileName = "alap";
  Create(::Run.BaseFile, "alap.dat");
  ::Run.ElementCount = 1000;
  TTold base = Watch(WriteBaseData);
  EXPECT_EQ(base.Plans, (std::vector<std::pair<TWorkUnit, int64_t>>{{TWorkUnit::Elements, 1000}}));
  EXPECT_EQ(base.Advances, OneTo(1000));
  std::vector<int64_t> numbers = OneTo(1000);
  EXPECT_EQ(base.Items, std::vector<int32_t>(numbers.begin(), numbers.end()));
  ASSERT_EQ(base.Parts.size(), 3000u);
  std::vector<std::string> lines = Lines("l_alap.dat");
  for (size_t k = 0; k < base.Parts.size(); ++k) {
    EXPECT_EQ(base.Parts[k].first, static_cast<TItemPart>(k % 3)) << k;
    EXPECT_EQ(base.Parts[k].second, lines[k + 1]) << k;
  }
  EXPECT_EQ(base.Finished, 1);

  TTold check = Watch([] { ::Run.KeysRepeat = CheckBaseKeys(); });
  EXPECT_EQ(check.Plans,
            (std::vector<std::pair<TWorkUnit, int64_t>>{{TWorkUnit::ScratchRecords, 2000}}));
  EXPECT_EQ(check.Advances, OneTo(2000));
  EXPECT_TRUE(::Run.KeysRepeat);
  EXPECT_EQ(check.Finished, 1);
  // The pairs: 818 distinct names, the highest count 4, all 1000 counted.
  ASSERT_EQ(check.KeyCounts.size(), 818u);
  int highest = 0;
  long total = 0;
  for (const auto& [key, count] : check.KeyCounts) {
    highest = std::max(highest, count);
    total += count;
  }
  EXPECT_EQ(highest, 4);
  EXPECT_EQ(total, 1000);
  EXPECT_EQ(check.KeyCounts[0].first, std::string(Cp852("Nagy László")));

  ::Run.QueryFileName = "kereso";
  Create(::Run.QueryFile, "kereso.dat");
  ::Run.QueryCount = 100;
  TTold queries = Watch(WriteQueries);
  EXPECT_EQ(queries.Plans, (std::vector<std::pair<TWorkUnit, int64_t>>{{TWorkUnit::Keys, 100}}));
  EXPECT_EQ(queries.Advances, OneTo(100));
  ASSERT_EQ(queries.Parts.size(), 100u);
  std::vector<std::string> keys = Lines("l_kereso.dat");
  for (size_t q = 0; q < queries.Parts.size(); ++q)
    EXPECT_EQ(queries.Parts[q], std::make_pair(TItemPart::Key, keys[q + 1])) << q;

  Create(::Run.MergedFile, "egyben.dat");
  // The merge: a step a line, or a run of whole lines at once; one at least
  // for each of its two files.
  TTold merge = Watch([] { WriteMergedFile(::Run.MergedFile); });
  EXPECT_EQ(merge.Plans, (std::vector<std::pair<TWorkUnit, int64_t>>{{TWorkUnit::CopySteps, 0}}));
  EXPECT_GE(merge.Advances.size(), 2u);
  EXPECT_EQ(merge.Advances, OneTo(static_cast<int64_t>(merge.Advances.size())));
  EXPECT_EQ(merge.Finished, 1);

  EXPECT_EQ(ReadFile("alap.dat"), ReadFile("l_alap.dat"));
  EXPECT_EQ(ReadFile("kereso.dat"), ReadFile("l_kereso.dat"));
  EXPECT_EQ(ReadFile("egyben.dat"), ReadFile("alap.dat") + ReadFile("kereso.dat"));
}

}  // namespace

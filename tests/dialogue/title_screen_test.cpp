#include "dialogue/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/console.h"
#include "support/console_fixture.h"

namespace {

class TitleScreenTest : public ConsoleTest {};

TEST_F(TitleScreenTest, TitleIsCentredInHalfItsLengthPlusForty) {
  struct {
    std::string Title;
    size_t Blanks;
  } cases[] = {{std::string(21, 't'), 29},
               {std::string(41, 't'), 19},
               {std::string(80, 't'), 0},
               {std::string(81, 't'), 0}};
  for (const auto& c : cases) {
    ShowTitle(c.Title, 0);
    EXPECT_EQ(RowText(::Run.Screen, 0).find('t'), c.Blanks) << c.Title.size();
  }
  ShowTitle("", 0);
  EXPECT_EQ(::Run.Screen.CursorRow, 1);
  EXPECT_EQ(Row(0), "");
}

// A phase may read its files for a long while before its next write: the
// title must reach the terminal at once, not wait for a later redraw.
TEST_F(TitleScreenTest, TitleIsShownAtOnce) {
  int before = Keys.Flushes;
  ShowTitle("Cim", 0);
  EXPECT_EQ(Keys.Flushes, before + 1);
}

// pause < 0 waits for one key before the screen is cleared; 0 does not wait.
TEST_F(TitleScreenTest, NegativePauseWaitsForAKeyFirst) {
  Keys.Type("x");
  ShowTitle("Cim", 0);
  EXPECT_EQ(Keys.Reads, 0);
  ConWrite("shown until the key");
  ShowTitle("Cim", -1);
  EXPECT_EQ(Keys.Reads, 1);
  EXPECT_TRUE(Keys.Keys.empty());
  EXPECT_EQ(Row(1), "");  // cleared after the key
}

TEST_F(TitleScreenTest, WaitKeyTakesOneKeyAndWritesNothing) {
  Keys.Type("ab");
  WaitKey();
  EXPECT_EQ(Keys.Keys.size(), 1u);
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(::Run.Screen.CursorCol, 0);
}

}  // namespace

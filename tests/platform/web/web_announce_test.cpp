// What the page's live region says, read off the screen: at a key wait the
// warnings just written and the cursor's row, at the end the last lines, and
// whether a count is asked.
#include "platform/web/web_announce.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text/cp852.h"

namespace {

constexpr uint8_t kPlain = 0x07;
constexpr uint8_t kBlinkingRed = 0x84;

void Write(TScreen& s, std::string_view text, uint8_t attr = kPlain) {
  WriteBytes(s, text.data(), text.size(), attr);
}

TScreen FreshScreen() {
  TScreen s;
  InitScreen(s, kStandardRows, kPlain);
  return s;
}

constexpr auto kPrompt = Cp852("Adat file neve (*.dat):");

TEST(WebAnnounce, TheCursorsRowAtEachKeyWait) {
  TScreen s = FreshScreen();
  TScreenSeen seen;
  Write(s, Cp852("Tábla-input-generálás\r\n\r\n").View());
  Write(s, kPrompt.View());
  EXPECT_EQ(KeyWaitAnnouncement(s, seen), "Adat file neve (*.dat):\n");
  Write(s, "al");
  EXPECT_EQ(KeyWaitAnnouncement(s, seen), "Adat file neve (*.dat):al\n");
  // After a line ends, the cursor's row is blank: the last line written.
  Write(s, "\r\nVan-e: TRUE\r\n");
  EXPECT_EQ(KeyWaitAnnouncement(s, seen), "Van-e: TRUE\n");
}

// A refusal's two blinking lines once, with the prompt after them; again only
// when they are written again, also after the screen has scrolled.
TEST(WebAnnounce, WarningsOnceWhenWritten) {
  TScreen s = FreshScreen();
  TScreenSeen seen;
  for (int i = 0; i < 20; ++i) Write(s, "line\r\n");
  Write(s, kPrompt.View());
  Write(s, "nincs/x");
  KeyWaitAnnouncement(s, seen);
  Write(s, "\r\n");
  Write(s, Cp852("A file nem nyitható meg:\r\n  Hibás file-név.\r\n").View(), kBlinkingRed);
  Write(s, kPrompt.View());
  const std::string refusal =
      "A file nem nyitható meg:\n  Hibás file-név.\nAdat file neve (*.dat):\n";
  EXPECT_EQ(KeyWaitAnnouncement(s, seen), refusal);
  Write(s, "y");
  EXPECT_EQ(KeyWaitAnnouncement(s, seen), "Adat file neve (*.dat):y\n");
  // The second refusal scrolls the first one up: both lines are new.
  Write(s, "\r\n");
  Write(s, Cp852("A file nem nyitható meg:\r\n  Hibás file-név.\r\n").View(), kBlinkingRed);
  Write(s, kPrompt.View());
  EXPECT_EQ(KeyWaitAnnouncement(s, seen), refusal);
  // Scrolled up unchanged, they are not said again.
  Write(s, "z\r\n");
  Write(s, kPrompt.View());
  EXPECT_EQ(KeyWaitAnnouncement(s, seen), "Adat file neve (*.dat):\n");
}

TEST(WebAnnounce, TheLastTwoLinesAtTheEnd) {
  TScreen s = FreshScreen();
  TScreenSeen seen;
  Write(s, kPrompt.View());
  KeyWaitAnnouncement(s, seen);
  Write(s, "alap\r\n");
  for (int i = 1; i <= 30; ++i) Write(s, "  " + std::to_string(i) + " Nagy\r\n");
  Write(s, "  31 Ki^C\r\n");
  EXPECT_EQ(EndAnnouncement(s, seen), "  30 Nagy\n  31 Ki^C\n");
  // A break at the key wait itself: only its own line changed.
  TScreen quiet = FreshScreen();
  TScreenSeen quietSeen;
  Write(quiet, Cp852("Nyomjon le egy billentyűt!").View());
  KeyWaitAnnouncement(quiet, quietSeen);
  Write(quiet, "^C\r\n");
  EXPECT_EQ(EndAnnouncement(quiet, quietSeen), "Nyomjon le egy billentyűt!^C\n");
}

TEST(WebAnnounce, ACountPromptBeforeTheCursor) {
  const std::vector<std::string> counts = {std::string(Cp852("Elemszám:").View()), "Queries:"};
  TScreen s = FreshScreen();
  Write(s, Cp852("Elemszám:").View());
  EXPECT_TRUE(CursorAfterPrompt(s, counts));
  Write(s, "12");
  EXPECT_TRUE(CursorAfterPrompt(s, counts));
  Write(s, "\r\n");
  Write(s, kPrompt.View());
  EXPECT_FALSE(CursorAfterPrompt(s, counts));
  Write(s, "\r\nQueri");
  EXPECT_FALSE(CursorAfterPrompt(s, counts)) << "the cursor before the prompt's end";
}

}  // namespace

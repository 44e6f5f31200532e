// How attribute bytes are drawn on 16-colour, 8-colour and monochrome
// terminals: the mode chosen, the pairs defined and each byte's pair and
// video attributes.
#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The terminal's (ANSI) number of a PC colour: the blue and red bits swap.
int Ansi(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8);
}

TEST(TerminalColours, ModeFromColoursAndPairs) {
  const struct {
    bool Started;
    int Colours, Pairs;
    TColourMode Mode;
  } kCases[] = {
      {true, 256, 65536, TColourMode::kSixteen}, {true, 16, 256, TColourMode::kSixteen},
      {true, 16, 128, TColourMode::kEight},      {true, 8, 64, TColourMode::kEight},
      {true, 8, 63, TColourMode::kMono},         {true, 2, 64, TColourMode::kMono},
      {false, 256, 65536, TColourMode::kMono},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ChooseColourMode(c.Started, c.Colours, c.Pairs), c.Mode)
        << c.Started << " " << c.Colours << " " << c.Pairs;
}

// Attribute bytes the dialogue uses, and the edge cases of each mode.
TEST(TerminalColours, AttributeCases) {
  const struct {
    TColourMode Mode;
    int Attribute;
    int Pair, Fg, Bg;  // the pair, and its colours (-1: pair 0, the default colours)
    bool Bold, Blink, Reverse, Hidden;
  } kCases[] = {
      // 16 colours: light grey on black, yellow on blue, blinking red on light grey.
      {TColourMode::kSixteen, 0x07, 8, 7, 0, false, false, false, false},
      {TColourMode::kSixteen, 0x1E, 31, 11, 4, false, false, false, false},
      {TColourMode::kSixteen, 0xF4, 117, 1, 7, false, true, false, false},
      {TColourMode::kSixteen, 0x00, 1, 0, 0, false, false, false, false},
      // 8 colours: bright is bold; black on black has a pair of its own, so
      // dark grey on black is bold black; light grey on light grey is a blank
      // on light grey.
      {TColourMode::kEight, 0x07, 7, 7, 0, false, false, false, false},
      {TColourMode::kEight, 0x1E, 14, 3, 4, true, false, false, false},
      {TColourMode::kEight, 0x70, 56, 0, 7, false, false, false, false},
      {TColourMode::kEight, 0x08, 63, 0, 0, true, false, false, false},
      {TColourMode::kEight, 0x00, 63, 0, 0, false, false, false, false},
      {TColourMode::kEight, 0x80, 63, 0, 0, false, true, false, false},
      {TColourMode::kEight, 0xC4, 36, 1, 1, false, true, false, false},
      {TColourMode::kEight, 0x77, 56, 0, 7, false, false, false, true},
      {TColourMode::kEight, 0x7F, 56, 0, 7, true, false, false, true},
      // No colours: a light background is reverse video.
      {TColourMode::kMono, 0x70, 0, -1, -1, false, false, true, false},
      {TColourMode::kMono, 0x0F, 0, -1, -1, true, false, false, false},
      {TColourMode::kMono, 0x77, 0, -1, -1, false, false, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.Mode) << " attribute 0x"
                                    << std::hex << c.Attribute);
    TCellColour cell = CellColour(c.Mode, static_cast<uint8_t>(c.Attribute));
    EXPECT_EQ(cell.Pair, c.Pair);
    EXPECT_EQ(cell.Bold, c.Bold);
    EXPECT_EQ(cell.Blink, c.Blink);
    EXPECT_EQ(cell.Reverse, c.Reverse);
    EXPECT_EQ(cell.Hidden, c.Hidden);
    if (c.Fg >= 0) {
      ASSERT_LE(cell.Pair, PairCount(c.Mode));
      TPairColours colours = PairColours(c.Mode, cell.Pair);
      EXPECT_EQ(colours.Fg, c.Fg);
      EXPECT_EQ(colours.Bg, c.Bg);
    }
  }
}

// With 16 colours every combination has its own pair, in the right colours.
TEST(TerminalColours, SixteenColoursGiveEveryCombination) {
  std::set<int> pairs;
  for (int attr = 0; attr < 128; ++attr) {
    TCellColour cell = CellColour(TColourMode::kSixteen, static_cast<uint8_t>(attr));
    ASSERT_GE(cell.Pair, 1);
    ASSERT_LE(cell.Pair, PairCount(TColourMode::kSixteen));
    pairs.insert(cell.Pair);
    TPairColours colours = PairColours(TColourMode::kSixteen, cell.Pair);
    EXPECT_EQ(colours.Fg, Ansi(attr & 15)) << attr;
    EXPECT_EQ(colours.Bg, Ansi((attr >> 4) & 7)) << attr;
    EXPECT_FALSE(cell.Bold || cell.Hidden || cell.Reverse) << attr;
    EXPECT_EQ(CellColour(TColourMode::kSixteen, static_cast<uint8_t>(attr | 0x80)).Pair, cell.Pair);
  }
  EXPECT_EQ(pairs.size(), 128u);
}

// With 8 colours every combination but light grey on light grey has a pair
// of its own, black on black included, in its colours, the bright bit bold.
TEST(TerminalColours, EightColoursGiveEveryCombinationButOneItsOwnPair) {
  std::set<int> pairs;
  for (int attr = 0; attr < 128; ++attr) {
    int fg = attr & 15, bg = (attr >> 4) & 7;
    TCellColour cell = CellColour(TColourMode::kEight, static_cast<uint8_t>(attr));
    EXPECT_EQ(cell.Bold, fg >= 8) << attr;
    EXPECT_FALSE(cell.Reverse) << attr;
    ASSERT_GE(cell.Pair, 1) << attr;
    ASSERT_LE(cell.Pair, PairCount(TColourMode::kEight)) << attr;
    TPairColours colours = PairColours(TColourMode::kEight, cell.Pair);
    EXPECT_EQ(colours.Bg, Ansi(bg)) << attr;
    bool greyOnGrey = bg == 7 && (fg & 7) == 7;
    EXPECT_EQ(cell.Hidden, greyOnGrey) << attr;
    if (greyOnGrey) continue;
    EXPECT_EQ(colours.Fg, Ansi(fg & 7)) << attr;
    if (fg < 8) pairs.insert(cell.Pair);
  }
  EXPECT_EQ(pairs.size(), 63u);
}

}  // namespace

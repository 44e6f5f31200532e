#include "platform/terminal/terminal_colours.h"

namespace {

// PC colour order (blue 1, red 4) onto the terminal's (red 1, blue 4).
constexpr short kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// 8 colours: the pair of black on black.
constexpr short kBlackOnBlackPair = 63;

}  // namespace

TColourMode ChooseColourMode(bool coloursStarted, int colours, int pairs) {
  if (!coloursStarted) return TColourMode::kMono;
  if (colours >= 16 && pairs > 128) return TColourMode::kSixteen;
  if (colours >= 8 && pairs >= 64) return TColourMode::kEight;
  return TColourMode::kMono;
}

int PairCount(TColourMode mode) {
  switch (mode) {
    case TColourMode::kSixteen:
      return 128;
    case TColourMode::kEight:
      return 63;
    case TColourMode::kMono:
      break;
  }
  return 0;
}

// 16 colours: pair 1 + bg * 16 + fg for every combination. 8 colours: pair
// bg * 8 + fg, but pair 0 is fixed to the terminal's default colours, so
// black on black takes pair 63, the number of light grey on light grey.
TPairColours PairColours(TColourMode mode, int pair) {
  if (mode == TColourMode::kSixteen) {
    int fg = (pair - 1) & 15, bg = ((pair - 1) >> 4) & 7;
    return {static_cast<short>(kTerminalColour[fg & 7] + (fg & 8)), kTerminalColour[bg]};
  }
  if (pair == kBlackOnBlackPair) return {kTerminalColour[0], kTerminalColour[0]};
  return {kTerminalColour[pair & 7], kTerminalColour[(pair >> 3) & 7]};
}

// 8 colours: 64 combinations of foreground and background, 63 pairs. Black
// on black has a pair of its own (dark grey on black is bold black, as the
// Linux console shows it), and light grey on light grey, which the program
// never writes, gives up its pair: its cells are blanks on light grey. No
// colours: a light background is reverse video, bright is bold, and text in
// its background's colour is a blank.
TCellColour CellColour(TColourMode mode, uint8_t attribute) {
  int fg = attribute & 0x0F, bg = (attribute >> 4) & 7;
  TCellColour c{0, false, (attribute & 0x80) != 0, false, false};
  if (mode == TColourMode::kSixteen) {
    c.Pair = static_cast<short>(1 + bg * 16 + fg);
    return c;
  }
  c.Bold = (fg & 8) != 0;
  if (mode == TColourMode::kEight) {
    int pair = bg * 8 + (fg & 7);
    if (pair == 0) {
      c.Pair = kBlackOnBlackPair;
    } else if (pair == kBlackOnBlackPair) {
      c.Pair = static_cast<short>(bg * 8);  // black on light grey, drawn as a blank
      c.Hidden = true;
    } else {
      c.Pair = static_cast<short>(pair);
    }
  } else {
    c.Hidden = fg == bg;
    c.Reverse = bg != 0;
  }
  return c;
}

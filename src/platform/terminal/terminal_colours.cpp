#include "platform/terminal/terminal_colours.h"

namespace {

// PC colour order (blue 1, red 4) onto the terminal's (red 1, blue 4).
constexpr short kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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
// bg * 8 + fg.
TPairColours PairColours(TColourMode mode, int pair) {
  if (mode == TColourMode::kSixteen) {
    int fg = (pair - 1) & 15, bg = ((pair - 1) >> 4) & 7;
    return {static_cast<short>(kTerminalColour[fg & 7] + (fg & 8)), kTerminalColour[bg]};
  }
  return {kTerminalColour[pair & 7], kTerminalColour[(pair >> 3) & 7]};
}

// 8 colours: pair 0 is fixed (the terminal's default colours), so bright
// black on black uses it, and invisible text (foreground = background) is a
// blank on another pair. No colours: a light background is reverse video,
// bright is bold.
TCellColour CellColour(TColourMode mode, uint8_t attribute) {
  int fg = attribute & 0x0F, bg = (attribute >> 4) & 7;
  TCellColour c{0, false, (attribute & 0x80) != 0, false, false};
  if (mode == TColourMode::kSixteen) {
    c.Pair = static_cast<short>(1 + bg * 16 + fg);
    return c;
  }
  c.Hidden = fg == bg;
  c.Bold = (fg & 8) != 0;
  if (mode == TColourMode::kEight)
    c.Pair = static_cast<short>(c.Hidden ? bg * 8 + ((bg + 1) & 7) : bg * 8 + (fg & 7));
  else
    c.Reverse = bg != 0;
  return c;
}

// How the console's attribute bytes are drawn on a terminal with 16, 8 or no
// colours: which colour pairs to define and which pair and video attributes
// each attribute byte gets. No terminal is touched, so it is tested without
// one.
#pragma once

#include <cstdint>

enum class TColourMode {
  kMono,     // no colours: a light background is reverse video, bright is bold
  kEight,    // 8 colours, 64 pairs: bright foregrounds are bold
  kSixteen,  // 16 colours and more than 128 pairs: every combination its own pair
};

// The mode for a terminal whose colours could be started (or not), with its
// number of colours and of colour pairs.
TColourMode ChooseColourMode(bool coloursStarted, int colours, int pairs);

// A colour pair to define: terminal colour numbers (ANSI order: red 1, blue 4).
struct TPairColours {
  short Fg;
  short Bg;
};
// The pairs 1..PairCount(mode) to define; pair 0 stays the terminal's default.
int PairCount(TColourMode mode);
TPairColours PairColours(TColourMode mode, int pair);

// How one attribute byte is drawn. Hidden: the foreground cannot be told from
// the background in this mode, so the cell is drawn as a blank.
struct TCellColour {
  short Pair;
  bool Bold;
  bool Blink;
  bool Reverse;
  bool Hidden;
};
TCellColour CellColour(TColourMode mode, uint8_t attribute);

// Draws a terminal screen, as the pty harness reads it cell by cell, as an
// SVG picture: one rectangle per run of cells with the same background, one
// text element per run of cells that are not blank with the same
// foreground, placed at its first cell and fitted to its cells' width, so
// that every character stands on its own cell whatever font the viewer
// draws it in; the PC's VGA colours, a monospace font where there is one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_harness.h"

// One cell of the picture, in pixels; the font size fits its height.
inline constexpr int kSvgCellWidth = 10;
inline constexpr int kSvgCellHeight = 20;
inline constexpr int kSvgFontSize = 16;
inline constexpr int kSvgBaseline = 15;  // from the top of a cell

// The screen's cells, row by row; every row as wide as the first.
using TScreenCells = std::vector<std::vector<TCellView>>;

// Every cell of the terminal run shows.
TScreenCells ReadScreenCells(const TPtyRun& run, int rows, int cols);

// "#RRGGBB" of a PC colour (0-15) in the VGA palette.
std::string VgaColour(int pc);

// The picture of cells, with title as its accessible name. Default colours
// are the PC console's (light grey on black), reverse video swaps the two,
// and bold text in one of the eight dark colours shows bright, as 8-colour
// terminals show the bright ones. Throws std::invalid_argument for a colour
// that is not one of the 16.
std::string ScreenSvg(const TScreenCells& cells, std::string_view title);

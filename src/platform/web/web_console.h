// The program in a web page (compiled to WebAssembly): the console drawn into
// the page and fed by its keyboard, the files in the page's memory.
//
// The page gives the module an object `page` that does what only a page can:
// draws a row of cells it is given (HTML from web_cells.h), learns when the
// program waits for a key and what its live region should say then, shows a
// progress line, lets the browser paint and deliver events (the program
// yields to it at its redraw points, a few dozen times a second, and at every
// key wait), keeps the files written, and learns how the run ended. It also
// says how many bytes the run's files may hold in all.
// The page passes each keyboard event to WebKeyEvent; what the keys mean is
// decided here (web_keys.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run/stop.h"

// Prepares the page for a run: an empty folder in the page's memory becomes
// the current folder; a file that cannot grow there (past the page's limit,
// or the page's memory is short) gives a short write, as a full disk does.
void StartWebRun();
// The page's end of a run, its runs' last act (TStopEnd): the final screen
// with the report after its last line, as a terminal shows it once the
// program has given it back (without the console, the report on standard
// output), every file written handed to the page, and the page told the exit
// code and how the run ended, named from the stop's kind. Nothing runs after
// it: a new run is a new module.
void EndWebRun(TStopKind kind, int code, std::string_view report);

// Starts the console in the page: 25 rows in light grey on black (a PC's
// standard screen). Ctrl-C is the break key. At a key wait whose cursor row
// begins with one of countPrompts (code page 852), the page is told that a
// number is asked, so that a phone's keyboard shows digits.
void StartWebConsole(std::vector<std::string> countPrompts = {});

// The page's repaint as the watch's Advanced event (TWorkWatch): lets the
// browser paint the screen and deliver events when it has not for a
// redraw's while, also while a phase works without writing to the screen.
// Cheap after every unit of work.
void RepaintPage(void* context, int64_t done);

// Shows a progress line ("STEP: ..."), and lets the browser paint it when it
// begins a step or the browser has not painted for a redraw's while.
void ShowWebProgress(const char* line);

// A stream whose text goes to the page's report, handed over in large pieces
// as its buffer fills and when it is flushed (a run's end flushes it).
FILE* OpenWebReport();

// The page's keyboard event (web_keys.h): 1 when the program takes the key
// (the page then keeps it from the browser), 0 when it is left to the browser.
// The page calls it directly, with the texts in WebKeyText's buffer.
extern "C" int WebKeyEvent(const char* key, const char* code, int modifiers);
// Room for an event's key and code texts, kWebKeyTextSize bytes each, one
// after the other (UTF-8, each ending with a NUL byte).
inline constexpr int kWebKeyTextSize = 64;
extern "C" char* WebKeyText();

// The program in a web page (compiled to WebAssembly): the console drawn into
// the page and fed by its keyboard, the files in the page's memory.
//
// The page gives the module an object `page` that does what only a page can:
// draws a row of cells it is given (HTML from web_cells.h), shows whether the
// program waits for a key and a progress line, lets the browser paint and
// deliver events (the program yields to it at its redraw points, a few dozen
// times a second, and at every key wait), offers a file for download, and
// learns the exit code.
// The page passes each keyboard event to WebKeyEvent; what the keys mean is
// decided here (web_keys.h).
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/run/stop.h"

// Prepares the page for a run: an empty folder in the page's memory becomes
// the current folder; a file that cannot grow there (the page's memory is
// short) gives a short write, as a full disk does.
void StartWebRun();
// The page's end of a run, its runs' last act (TStopEnd): the final screen
// with the report on it (or, without the console, the report on standard
// output), each file written offered, the exit code told to the page; then
// nothing more runs.
void EndWebRun(TStopKind kind, int code, std::string_view report);

// Starts the console in the page: 25 rows in light grey on black (a PC's
// standard screen). Ctrl-C is the break key.
void StartWebConsole();

// Lets the browser paint (the screen, when the console runs) and deliver
// events when it has not for a redraw's while: for work that writes nothing
// to the screen. Cheap to call after every unit of work.
void KeepPageAlive();

// Shows a progress line in the page, and lets the browser paint it.
void ShowWebProgress(const char* line);

// A stream whose text goes to the page's report, handed over in large pieces
// as its buffer fills and when it is flushed (a run's end flushes it).
FILE* OpenWebReport();

// The page's keyboard event (web_keys.h): 1 when the program takes the key
// (the page then keeps it from the browser), 0 when it is left to the browser.
extern "C" int WebKeyEvent(const char* key, const char* code, int modifiers);

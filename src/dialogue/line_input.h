// The edited line input: keys are read unechoed, edited into a line buffer
// and echoed by the editor itself. The buffer outlives the line, so the
// recall keys can bring back what it still holds: the previous line's text
// or characters just removed.
#pragma once

#include <cstdint>

inline constexpr int kLineMax = 126;      // characters a typed line holds
inline constexpr int kLineBufSize = 128;  // the line, then CR LF
inline constexpr int kFirstGlyph = 32;  // a typed line holds 32..255; codes below are control keys

// A line being edited in a buffer of kLineBufSize bytes. Buf[0..Len) is the
// line so far; the bytes after it are what the buffer still holds.
struct TLineEdit {
  unsigned char* Buf = nullptr;
  int Len = 0;
};

// Each operation does nothing at its boundary and says what it changed, so
// the key loop knows what to echo.

// Stores c at the end of the line; false when the line is full.
bool InsertChar(TLineEdit& e, unsigned char c);
// Removes the last character; false on an empty line.
bool DeleteCharBefore(TLineEdit& e);
// Removes every character; returns how many.
int DeleteAll(TLineEdit& e);
// Takes back the byte the buffer holds at the end of the line; false at a
// byte below 32 (the end of what was there) or when the line is full.
bool RecallChar(TLineEdit& e);
// Takes back bytes as RecallChar does until it stops; returns how many.
int RecallRest(TLineEdit& e);
// Ends the line with CR LF and blanks out what the buffer held beyond it
// with zeros, so later recalls stop at the end of this line or at the
// furthest position typed after it. Returns the bytes in the buffer (Len + 2).
int EndLine(TLineEdit& e);

// Reads one edited line from the console into buf (kLineBufSize bytes,
// keeping what it holds for the recall keys): a pending scan code is
// discarded first, every change is echoed at the cursor in the current
// attribute, and Enter echoes CR LF. Returns the line's length with CR LF.
int ReadEditedLine(unsigned char* buf);

// The merge's copy of a file's lines, for the tests and the fuzzer that set
// the copy of whole lines in one call against the copy a line at a time.
// Header only: the fuzzer links the program's code and nothing of the tests.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/files/text_file.h"

// Each line of `from` while not at its end, read with at most maxLen bytes
// and written to `to`; with wholeLines, after each line the lines the read
// block holds whole are copied in one call.
inline void CopyAsTheMergeDoes(TTextFile& from, TTextFile& to, size_t maxLen, bool wholeLines) {
  while (!Eof(from)) {
    char text[255];
    size_t n = ReadLine(from, text, maxLen);
    WriteLine(to, std::string_view(text, n));
    if (wholeLines) CopyWholeLines(from, to, maxLen);
  }
}

// The expected answers of the queries, for whoever grades the exercise: for
// each key of the query file, in its order, the number of elements of the
// base data with that key and the first such element. Keys compare as the
// key check compares them, whole texts of at most 40 characters, and both
// files are read as the program reads them: the base file element by
// element, the query file its first line skipped, then one key a line until
// the end. One pass over each file; one table of the distinct keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "phases/key_counter.h"
#include "platform/files/text_file.h"

struct TAnswers {
  // The distinct keys of the base data with their counts and first
  // elements, followed by the keys only the queries hold, counted 0.
  TKeyCounter Table;
  // One per key read from the query file, in its order: its entry in Table.
  // Four bytes a key, also while it grows (a vector would copy itself).
  std::deque<uint32_t> Queries;
  int64_t Elements = 0;      // read from the base file
  int64_t QueriesFound = 0;  // of the keys read, those the base data holds
  // The first line of each file that holds a field with a byte the answers
  // write escaped (EscapedField), or 0.
  int64_t BaseEscapeLine = 0, QueryEscapeLine = 0;
};

// Reads Run.BaseFile, then Run.QueryFile (each bound to its name) and leaves
// both closed; Run.Reading names the file being read, or about to be opened.
// The run's watch is told N + 2M steps planned, then the elements read and
// the keys read. Notes the keys found and the first line of each file that
// holds a field to escape.
void FindAnswers(TAnswers& answers);

// Whether a field holds a byte that would break the answers' lines and
// columns, or the backslash that escapes them: TAB, LF, "\".
bool NeedsEscape(std::string_view field);
// The longest answer line: the key, the count and the element's two fields,
// each escaped, with a TAB between each two.
inline constexpr size_t kAnswerLineMax = 3 * 2 * String40::kMax + 10 + 3;
// The text of answer q, code page 852, without a line end; returns its
// length. The address and telephone number are empty for the count 0. In
// the key, the address and the telephone number a TAB is written "\t", an
// LF "\n" and a backslash "\\", so each answer is one line of four columns.
size_t AnswerLine(const TAnswers& answers, size_t q, char (&line)[kAnswerLineMax]);

// Writes the answers into file, open for writing: the line M (the number of
// keys read), then one line per key; then closes it. The watch's steps go
// on from FindAnswers's count: the elements read, the keys read and the
// answers written, N + 2M in all; then the work is finished.
void WriteAnswers(const TAnswers& answers, TTextFile& file);

// Grading a solution's output against the answers (answers.h), line by
// line, up to the first line that differs. The output holds one line per
// query key, in the query file's order:
//   - the key, a TAB and the count; the address and the telephone number of
//     the first element found may follow, each after a TAB, and are checked
//     when present (for the count 0 they are empty);
//   - each field as the answers write it: a TAB, a line feed or a backslash
//     in it escaped as "\t", "\n" or "\\";
//   - a first line holding M, the number of query keys, may come first;
//   - lines end in LF or CR LF, and one empty line may end the output;
//   - a line that is UTF-8 is read as UTF-8, any other as code page 852
//     (an ASCII line is both);
//   - nothing is trimmed: a blank around a field makes it another field.
#pragma once

#include <cstdint>
#include <string>

#include "phases/answers.h"

struct TGradeVerdict {
  bool Passed = false;
  // The first difference: the output's line, the key of the query it
  // answers where the line is an answer to one (UTF-8, as the output is to
  // write it), and what was expected and what was found there (UTF-8, the
  // texts quoted).
  int64_t Line = 0;
  std::string Key;
  std::string Difference;
  // The first line that is UTF-8 and the first that is code page 852, of
  // the lines that are not ASCII; 0 where there is none.
  int64_t FirstUtf8Line = 0, FirstCp852Line = 0;
};

// Reads Run.AnswersFile (bound to the output, its lines ending in LF, read
// as TReadAs::ForeignLfLines) up to its first difference from answers, and
// leaves it closed; Run.Reading names it while it is read. The output's
// lines may be of any length: each is kept up to what any answer line could
// be, and the rest of a longer one only counted.
void GradeOutput(const TAnswers& answers, TGradeVerdict& verdict);

#include "phases/answers.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "phases/base_elements.h"
#include "phases/work_watch.h"
#include "platform/run/run.h"

namespace {

constexpr char kFieldSeparator = '\t';

// The field; escaped, where answers holds any field to escape: TAB, LF and
// the backslash as two bytes each.
char* Put(char* at, std::string_view text, const TAnswers& answers) {
  if (answers.BaseEscapeLine == 0 && answers.QueryEscapeLine == 0) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }
  for (char c : text) {
    if (c == '\t' || c == '\n' || c == '\\') {
      *at++ = '\\';
      *at++ = c == '\t' ? 't' : c == '\n' ? 'n' : '\\';
    } else {
      *at++ = c;
    }
  }
  return at;
}

// The first line of a file holding a field to escape: line, unless one was
// found before.
void NoteEscapes(int64_t& first, std::string_view field, int64_t line) {
  if (first == 0 && NeedsEscape(field)) first = line;
}

// Whether the file read so far may hold a field to escape: only a file the
// program did not write can, and its reads note the bytes of every block
// they take in.
bool MayHoldEscapes(const TTextFile& f) {
  return f.Findings.TabOrBackslash != 0 || f.Findings.LoneLineFeed != 0;
}

}  // namespace

bool NeedsEscape(std::string_view field) {
  for (char c : field)
    if (c == '\t' || c == '\n' || c == '\\') return true;
  return false;
}

void FindAnswers(TAnswers& answers) {
  WatchPlanned(TWorkUnit::AnswerSteps, int64_t{Run.ElementCount} + 2 * int64_t{Run.QueryCount});
  Run.Reading = &Run.BaseFile;
  OpenBaseElements();
  while (BaseElementLeft()) {
    CheckTermination();
    int64_t line = Run.BaseFile.LineEnds + 1;  // of the element's name
    TElem element = ReadBaseElement();
    if (MayHoldEscapes(Run.BaseFile)) {
      NoteEscapes(answers.BaseEscapeLine, element.Name, line);
      NoteEscapes(answers.BaseEscapeLine, element.Address, line + 1);
      NoteEscapes(answers.BaseEscapeLine, element.Phone, line + 2);
    }
    CountElement(answers.Table, element);
    ReportAdvance(++answers.Elements);
  }
  Close(Run.BaseFile);
  CheckIO();

  Run.Reading = &Run.QueryFile;
  Reset(Run.QueryFile);
  CheckIO();
  ReadLn(Run.QueryFile);  // the query count
  CheckIO();
  for (;;) {
    CheckTermination();
    bool atEnd = Eof(Run.QueryFile);
    CheckIO();
    if (atEnd) break;
    char key[String40::kMax];
    int64_t line = Run.QueryFile.LineEnds + 1;
    size_t length = ReadLine(Run.QueryFile, key, sizeof key);
    CheckIO();
    if (MayHoldEscapes(Run.QueryFile))
      NoteEscapes(answers.QueryEscapeLine, std::string_view(key, length), line);
    size_t entry = FindKey(answers.Table, std::string_view(key, length));
    answers.Queries.push_back(static_cast<uint32_t>(entry));
    answers.QueriesFound += answers.Table.Keys[entry].Count > 0;
    ReportAdvance(answers.Elements + static_cast<int64_t>(answers.Queries.size()));
  }
  Close(Run.QueryFile);
  CheckIO();
  Run.Reading = nullptr;
}

size_t AnswerLine(const TAnswers& answers, size_t q, char (&line)[kAnswerLineMax]) {
  size_t entry = answers.Queries[q];
  const TKeyCount& key = answers.Table.Keys[entry];
  char* at = Put(line, key.Key, answers);
  *at++ = kFieldSeparator;
  at = std::to_chars(at, line + kAnswerLineMax, key.Count).ptr;
  *at++ = kFieldSeparator;
  if (key.Count > 0) {
    const TFirstElement& first = answers.Table.FirstElements[entry];
    at = Put(at, first.Address, answers);
    *at++ = kFieldSeparator;
    at = Put(at, first.Phone, answers);
  } else {
    *at++ = kFieldSeparator;
  }
  return static_cast<size_t>(at - line);
}

void WriteAnswers(const TAnswers& answers, TTextFile& file) {
  int64_t keys = static_cast<int64_t>(answers.Queries.size());
  WriteLine(file, keys);
  CheckIO();
  for (size_t q = 0; q < answers.Queries.size(); ++q) {
    CheckTermination();
    char line[kAnswerLineMax];
    WriteLine(file, std::string_view(line, AnswerLine(answers, q, line)));
    CheckIO();
    ReportAdvance(answers.Elements + keys + static_cast<int64_t>(q) + 1);
  }
  Close(file);
  CheckIO();
  WatchFinished();
}

#include "phases/answers.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "phases/base_elements.h"
#include "phases/work_watch.h"
#include "platform/run/run.h"

namespace {

constexpr char kFieldSeparator = '\t';

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

void FindAnswers(TAnswers& answers) {
  WatchPlanned(TWorkUnit::AnswerSteps, int64_t{Run.ElementCount} + 2 * int64_t{Run.QueryCount});
  Run.Reading = &Run.BaseFile;
  OpenBaseElements();
  while (BaseElementLeft()) {
    CheckTermination();
    CountElement(answers.Table, ReadBaseElement());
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
    size_t length = ReadLine(Run.QueryFile, key, sizeof key);
    CheckIO();
    size_t entry = FindKey(answers.Table, std::string_view(key, length));
    answers.Queries.push_back(static_cast<uint32_t>(entry));
    ReportAdvance(answers.Elements + static_cast<int64_t>(answers.Queries.size()));
  }
  Close(Run.QueryFile);
  CheckIO();
  Run.Reading = nullptr;
}

size_t AnswerLine(const TAnswers& answers, size_t q, char (&line)[kAnswerLineMax]) {
  size_t entry = answers.Queries[q];
  const TKeyCount& key = answers.Table.Keys[entry];
  char* at = Put(line, key.Key);
  *at++ = kFieldSeparator;
  at = std::to_chars(at, line + kAnswerLineMax, key.Count).ptr;
  *at++ = kFieldSeparator;
  if (key.Count > 0) {
    const TFirstElement& first = answers.Table.FirstElements[entry];
    at = Put(at, first.Address);
    *at++ = kFieldSeparator;
    at = Put(at, first.Phone);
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

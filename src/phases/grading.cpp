#include "phases/grading.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "platform/run/run.h"
#include "platform/text/cp852.h"
#include "platform/text/number_syntax.h"

namespace {

// What is kept of a line of the output: more than any answer line can be in
// UTF-8, so that a longer line differs within what is kept of it.
constexpr size_t kLineKept = 3 * kAnswerLineMax + 8;
// A text in a message shows at most this many characters.
constexpr size_t kShownMax = 60;

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// A text as a message shows it: in quotes, a control byte as "^" and its
// letter, cut after kShownMax characters with "…", as also where the line
// was cut before the text's end.
std::string Shown(std::string_view utf8, bool cut = false) {
  std::string shown = "\"";
  size_t characters = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80 && ++characters > kShownMax) {
      cut = true;
      break;
    }
    if (c < 0x20 || c == 0x7F) {
      shown += '^';
      shown += static_cast<char>(c ^ 0x40);
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown + (cut ? "\"…" : "\"");
}

// A line's fields between its TABs: up to four, and in a fifth the rest
// after the fourth TAB.
struct TFields {
  std::string_view Field[5];
  int Count = 0;
};

TFields SplitAtTabs(std::string_view line) {
  TFields fields;
  for (;;) {
    size_t tab = fields.Count < 4 ? line.find('\t') : std::string_view::npos;
    fields.Field[fields.Count++] = line.substr(0, tab);
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// Answer q in UTF-8, into utf8 (room for 3 * kAnswerLineMax); its length.
size_t ExpectedLine(const TAnswers& answers, size_t q, char* utf8) {
  char line[kAnswerLineMax];
  size_t length = AnswerLine(answers, q, line);
  return Cp852ToUtf8({line, length}, utf8);
}

std::string KeyOf(const TAnswers& answers, size_t q) {
  char utf8[3 * kAnswerLineMax];
  return std::string(SplitAtTabs({utf8, ExpectedLine(answers, q, utf8)}).Field[0]);
}

// The first difference of the line from answer q, into verdict; false when
// the line is the answer. cut: the line goes on past what found holds.
bool Differs(const TAnswers& answers, size_t q, std::string_view found, bool cut,
             TGradeVerdict& verdict) {
  char utf8[3 * kAnswerLineMax];
  TFields expected = SplitAtTabs({utf8, ExpectedLine(answers, q, utf8)});
  TFields given = SplitAtTabs(found);
  const std::string_view* e = expected.Field;
  const std::string_view* g = given.Field;
  auto shown = [&](int field) {
    std::string_view text = g[field];
    return Shown(text, cut && text.data() + text.size() == found.data() + found.size());
  };
  // A difference after the key: the line answers the key's query.
  auto differs = [&](std::string difference) {
    verdict.Key = std::string(e[0]);
    verdict.Difference = std::move(difference);
    return true;
  };
  if (g[0] != e[0]) {
    verdict.Difference = "expected the key " + Shown(e[0]) + ", found " + shown(0);
    return true;
  }
  const std::string count(e[1]);
  if (given.Count == 1)
    return differs("expected a TAB and the count " + count + ", found the end of the line");
  std::optional<uint64_t> value = ParseDecimalDigits(g[1], 2147483647);
  if (!value)
    return differs("expected the count " + count + ", found " + shown(1) + ", not a number");
  if (*value != static_cast<uint64_t>(answers.Table.Keys[answers.Queries[q]].Count))
    return differs("expected the count " + count + ", found " + std::string(g[1]));
  if (given.Count >= 3 && g[2] != e[2])
    return differs((e[2].empty() ? std::string("expected an empty address")
                                 : "expected the address " + Shown(e[2])) +
                   ", found " + shown(2));
  if (given.Count >= 4 && g[3] != e[3])
    return differs((e[3].empty() ? std::string("expected an empty telephone number")
                                 : "expected the telephone number " + Shown(e[3])) +
                   ", found " + shown(3));
  if (given.Count == 5)
    return differs("expected the end of the line after the telephone number, found a TAB and " +
                   shown(4));
  return false;
}

// A first line that holds only digits: M, or a wrong count of the queries.
bool IsCountLine(std::string_view line) {
  return !line.empty() && line.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

void GradeOutput(const TAnswers& answers, TGradeVerdict& verdict) {
  verdict = {};
  TTextFile& output = Run.AnswersFile;
  Run.Reading = &output;
  Reset(output);
  CheckIO();
  const size_t m = answers.Queries.size();
  size_t q = 0;        // the answers found so far
  int64_t line = 0;    // the output's lines read so far
  bool ended = false;  // the output has no line left
  char bytes[kLineKept];
  char converted[3 * kLineKept];
  while (!ended) {
    CheckTermination();
    int64_t length = ReadLfLine(output, bytes, sizeof bytes);
    CheckIO();
    if (length < 0) {
      ended = true;
      break;
    }
    ++line;
    bool cut = length > static_cast<int64_t>(sizeof bytes);
    std::string_view text(bytes, cut ? sizeof bytes : static_cast<size_t>(length));
    if (!IsAscii(text)) {
      // Cut inside a character, a UTF-8 line is still UTF-8 up to the cut.
      std::string_view whole = text;
      if (cut)
        while (!whole.empty() && (static_cast<unsigned char>(whole.back()) & 0xC0) == 0x80)
          whole.remove_suffix(1);
      if (cut && !whole.empty() && static_cast<unsigned char>(whole.back()) >= 0xC0)
        whole.remove_suffix(1);
      if (IsUtf8(whole)) {
        if (verdict.FirstUtf8Line == 0) verdict.FirstUtf8Line = line;
      } else {
        if (verdict.FirstCp852Line == 0) verdict.FirstCp852Line = line;
        text = std::string_view(converted, Cp852ToUtf8(text, converted));
      }
    }
    if (line == 1 && IsCountLine(text)) {
      if (text == std::to_string(m)) continue;
      if (m > 0) {
        verdict.Line = line;
        verdict.Difference = "expected the number of query keys, " + std::to_string(m) +
                             ", or the first answer, found " + Shown(text, cut);
        break;
      }
    }
    if (q == m) {
      // One empty line may end the output.
      if (length == 0) {
        int64_t next = ReadLfLine(output, bytes, sizeof bytes);
        CheckIO();
        if (next < 0) {
          ended = true;
          break;
        }
      }
      verdict.Line = line;
      verdict.Difference = "expected the end of the output after the " + std::to_string(m) +
                           " answers, found " +
                           (length == 0 ? "an empty line and more" : Shown(text, cut));
      break;
    }
    if (Differs(answers, q, text, cut, verdict)) {
      verdict.Line = line;
      break;
    }
    ++q;
  }
  if (ended && q < m) {
    verdict.Line = line + 1;
    verdict.Key = KeyOf(answers, q);
    verdict.Difference = "expected the answer of query " + std::to_string(q + 1) + " of " +
                         std::to_string(m) + ", found the end of the output" +
                         (line == 0 ? " (it is empty)" : "");
  }
  verdict.Passed = ended && q == m;
  Close(output);
  CheckIO();
  Run.Reading = nullptr;
}

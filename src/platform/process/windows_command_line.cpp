/*
 * Walks the line once with a single index: the program's name is skipped, then each round drops
 * blanks and gathers one argument until the line ends.
 */
#include "platform/process/windows_command_line.h"

namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

}  // namespace

std::vector<std::u16string> SplitWindowsCommandLine(std::u16string_view line) {
  size_t at = 0;
  bool quoted = false;
  // Backslashes are plain in the name: a quote after one still toggles.
  for (; at < line.size() && (quoted || !IsBlank(line[at])); ++at)
    if (line[at] == u'"') quoted = !quoted;

  std::vector<std::u16string> arguments;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return arguments;
    std::u16string argument;
    quoted = false;
    // A bare pair of quotes leaves argument empty, and it is still added.
    while (at < line.size() && (quoted || !IsBlank(line[at]))) {
      char16_t c = line[at];
      if (c == u'\\') {
        size_t backslashes = 0;
        for (; at < line.size() && line[at] == u'\\'; ++at) ++backslashes;
        bool beforeQuote = at < line.size() && line[at] == u'"';
        // Three backslashes and a quote give one backslash and a literal quote; after two, the
        // quote stays for the next pass to handle.
        argument.append(beforeQuote ? backslashes / 2 : backslashes, u'\\');
        if (beforeQuote && backslashes % 2 == 1) {
          argument += u'"';
          ++at;
        }
      } else if (c == u'"') {
        if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
          argument += u'"';
          at += 2;
        } else {
          quoted = !quoted;
          ++at;
        }
      } else {
        argument += c;
        ++at;
      }
    }
    arguments.push_back(std::move(argument));
  }
}

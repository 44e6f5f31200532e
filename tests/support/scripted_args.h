// Command lines of a scripted run, for the parser's tests and the whole-program
// runs alike: the four options every run needs, and that run with more.
#pragma once

#include <string>
#include <vector>

using TArgs = std::vector<std::string>;

// A base file of 5 elements and a query file of 4 keys, no other option.
inline const TArgs kScriptedRun = {"--base",    "alap",   "--elements",    "5",
                                   "--queries", "kereso", "--query-count", "4"};

// kScriptedRun followed by more.
inline TArgs With(const TArgs& more) {
  TArgs args = kScriptedRun;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

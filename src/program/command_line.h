// The command line: no arguments for the dialogue, --help (or -h), --version,
// the options of a scripted run, --answers-of or --grade. Parsing is pure: it
// looks at the arguments only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/text_file.h"

enum class TCommand { Dialogue, Help, Version, Scripted, AnswersOf, Grade, UsageError };

// The answers of a scripted run, as given on the command line. Names are the
// host's (UTF-8) text, without ".dat".
struct TScriptedOptions {
  std::string BaseName;
  int32_t ElementCount = 0;
  std::string QueryName;
  int32_t QueryCount = 0;
  bool Merged = false;
  std::string MergedName;
  bool Answers = false;
  std::string AnswersName;
  uint32_t Seed = 0;  // the start state; 0 is the dialogue's fixed start
  bool Clock = false;
  TFileEncoding Encoding = TFileEncoding::Cp852;
  bool Quiet = false;
};

// The answers of files made earlier: the two files' host names as given.
struct TAnswersOfOptions {
  std::string BaseFile;
  std::string QueryFile;
  TFileEncoding Encoding = TFileEncoding::Cp852;
};

// A solution's output to grade against the answers of two files made
// earlier: the three files' host names as given.
struct TGradeOptions {
  std::string BaseFile;
  std::string QueryFile;
  std::string OutputFile;
  TFileEncoding Encoding = TFileEncoding::Cp852;  // of the base and query files
};

struct TCommandLine {
  TCommand Command = TCommand::Dialogue;
  TScriptedOptions Options;
  TAnswersOfOptions AnswersOf;
  TGradeOptions Grade;
  std::string Error;  // for UsageError: one line, without "tablagen: "
};

TCommandLine ParseCommandLine(const std::vector<std::string>& args);  // without argv[0]

enum class TOptionId {
  Help,
  Version,
  Base,
  Elements,
  Queries,
  QueryCount,
  Merged,
  Answers,
  AnswersOf,
  Grade,
  Seed,
  Clock,
  Encoding,
  Quiet
};

// One option the command line knows: --Name, and -Short where it has one.
struct TOption {
  std::string_view Name;  // without the leading "--"
  char Short;             // the letter of its one-dash form, or 0
  TOptionId Id;
  int Values;  // the arguments it takes after it; a single one may also follow "="
  // Of an option that takes several files, their names in the usage text.
  std::string_view Files = {};
};

// Every option, in the order of --help (the shell completion follows it too).
std::span<const TOption> CommandLineOptions();

// The text of --help.
extern const char kUsageText[];
// The exit code of a usage error.
inline constexpr int kExitUsage = 2;
// The line after a usage error's message.
inline constexpr char kTryHelp[] = "Try 'tablagen --help'.";

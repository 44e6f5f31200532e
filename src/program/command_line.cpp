/*
 * Turns the argument list into one TCommandLine, with a table of options behind the lookups, the
 * number of values and the messages. ParseCommandLine walks the arguments: ReadOption splits off
 * an option with its values, TakeOption stores them, and after the last argument Combine decides
 * which command they make together. The helpers hand a usage error back as a nonempty string, and
 * it ends the parse at once. A row's position in the table also serves as its index in the record
 * of options already seen.
 */
#include "program/command_line.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/text/number_syntax.h"

// The literal is broken after \xB4 on purpose: a hex escape runs on as long as hex digits follow,
// so a "d" directly behind it would be read as part of the escape. Adjacent pieces are joined only
// after the escapes are read.
const char kUsageText[] =
    "Usage: tablagen\n"
    "       tablagen --base NAME --elements N --queries NAME --query-count M\n"
    "                [--merged NAME] [--answers NAME] [--seed S | --clock]\n"
    "                [--encoding cp852|utf-8] [--quiet]\n"
    "       tablagen --answers-of BASEFILE QUERYFILE [--encoding cp852|utf-8]\n"
    "       tablagen --grade BASE QUERIES OUTPUT [--encoding cp852|utf-8]\n"
    "\n"
    "Without arguments, the dialogue: it asks for the file names, the counts and\n"
    "whether to merge, on the terminal, and writes a base data file, a query file\n"
    "and on request a merged file.\n"
    "\n"
    "With options, a scripted run writes the same files without a terminal.\n"
    "Each NAME is taken as typed at the dialogue's file-name prompt: \".dat\" is\n"
    "appended and the result bound to its first 79 characters.\n"
    "  --base NAME          the base data file\n"
    "  --elements N         its number of elements, 1..2147483647\n"
    "  --queries NAME       the query file\n"
    "  --query-count M      its number of keys, 1..2147483647\n"
    "  --merged NAME        also write the merged file (base data, then queries)\n"
    "  --answers NAME       also write the answers file: the expected lookups of\n"
    "                       the queries, as --answers-of prints them, with CR LF\n"
    "                       line ends and in the files' encoding\n"
    "  --seed S             start state of the pseudo-random source, 0..4294967295;\n"
    "                       0 (the default) is the dialogue's fixed start\n"
    "  --clock              seed from the clock, as the dialogue's \"I\" answer does,\n"
    "                       and print \"seed: S\" on standard error\n"
    "  --encoding ENC       cp852 (the default) or utf-8, for the texts of the files\n"
    "  --quiet              print only the answer line of the key check\n"
    "Standard output gets the key check's report in UTF-8: every distinct key with\n"
    "its count, then \"Van-e kulcsism\xC3\xA9tl\xC3\xB4"
    "d\xC3\xA9s a file-ban?: TRUE\" or \"FALSE\".\n"
    "\n"
    "  --answers-of BASEFILE QUERYFILE\n"
    "                       print the expected lookups of the queries of two files\n"
    "                       made earlier (the names as given, nothing appended;\n"
    "                       --encoding utf-8 if they are UTF-8); no file is created\n"
    "Standard output gets, in UTF-8, the number of query keys, then a line per key\n"
    "in the query file's order: the key, the number of base elements with that key,\n"
    "and the address and telephone number of the first of them, separated by TABs\n"
    "(the last two empty when the count is 0; a TAB, line feed or backslash in a\n"
    "field written \\t, \\n, \\\\). Standard error gets \"K of M query keys are in the\n"
    "base data\".\n"
    "\n"
    "  --grade BASE QUERIES OUTPUT\n"
    "                       grade a solution's output against the answers of two\n"
    "                       files made earlier: a line per query, the key, a TAB\n"
    "                       and the count, then optionally a TAB and the address\n"
    "                       and a TAB and the telephone number; an M line first,\n"
    "                       CR LF line ends and code page 852 lines are allowed\n"
    "Prints \"passed\" (exit status 0) or the first difference (1); 2 for trouble.\n"
    "\n"
    "  -h, --help           this text\n"
    "  --version            the program's version\n"
    "\n"
    "Exit status: 0 done, 1 a name refused or a file that cannot be made (nothing\n"
    "is left) or a file --answers-of cannot read, 2 a usage error, 255 break in the\n"
    "dialogue, 128+n a signal, otherwise the run-time error's code (101 disk full or\n"
    "the report or answers not written, 106 a count that is not a number, 2, 3, 4,\n"
    "5, 8 from the operating system). --grade: 0 passed, 1 differs, 2 trouble (a\n"
    "usage error, a file it cannot read); 8, 101 and 128+n as above. See tablagen(1).\n";

namespace {

// The array length must match the number of rows. A greater length would leave blank rows at the
// end, whose empty name would match an argument such as "--=x" and whose Id would be Help, the
// enumerator with value 0.
constexpr std::array<TOption, 14> kOptions = {{
    {"help", 'h', TOptionId::Help, 0},
    {"version", 0, TOptionId::Version, 0},
    {"base", 0, TOptionId::Base, 1},
    {"elements", 0, TOptionId::Elements, 1},
    {"queries", 0, TOptionId::Queries, 1},
    {"query-count", 0, TOptionId::QueryCount, 1},
    {"merged", 0, TOptionId::Merged, 1},
    {"answers", 0, TOptionId::Answers, 1},
    {"answers-of", 0, TOptionId::AnswersOf, 2, "BASEFILE QUERYFILE"},
    {"grade", 0, TOptionId::Grade, 3, "BASE QUERIES OUTPUT"},
    {"seed", 0, TOptionId::Seed, 1},
    {"clock", 0, TOptionId::Clock, 0},
    {"encoding", 0, TOptionId::Encoding, 1},
    {"quiet", 0, TOptionId::Quiet, 0},
}};

// The name must match in full: "elements" is found, "elem" is not. The result points into
// kOptions, which ParseCommandLine needs to work out the row's index.
const TOption* FindOption(std::string_view name) {
  for (const TOption& option : kOptions)
    if (option.Name == name) return &option;
  return nullptr;
}

// A row with Short 0 has no one-dash form, and the first test keeps it from matching even a NUL
// letter.
const TOption* FindShortOption(char letter) {
  for (const TOption& option : kOptions)
    if (option.Short != 0 && option.Short == letter) return &option;
  return nullptr;
}

// Starts from a fresh TCommandLine, so that nothing stored from earlier arguments reaches the
// caller along with the error.
TCommandLine UsageError(std::string message) {
  TCommandLine line;
  line.Command = TCommand::UsageError;
  line.Error = std::move(message);
  return line;
}

// The text goes between the quotes as it is; a quote inside it is not escaped.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  quoted += text;
  quoted += '\'';
  return quoted;
}

}  // namespace

// The span views a constant array with static lifetime, so a caller may keep it.
std::span<const TOption> CommandLineOptions() {
  return kOptions;
}

namespace {

// An option as the arguments give it, with the values it takes.
struct TGivenOption {
  // A row of kOptions; null only when Error is set.
  const TOption* Option = nullptr;
  // The views point into the strings of args and copy nothing, so args must outlive them.
  // TakeOption copies the names into the std::string fields of the result.
  std::string_view Value;          // the one value, or the first file
  std::string_view Second, Third;  // the other files of an option that takes several
  std::string Error;               // a usage error instead
};

// The option at args[i] and its values; i moves on to the last argument
// taken.
TGivenOption ReadOption(const std::vector<std::string>& args, size_t& i) {
  TGivenOption given;
  std::string_view arg = args[i];
  bool hasValue = false;
  if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
    // The one-dash form: a single letter, its value (if any) the next argument.
    given.Option = FindShortOption(arg[1]);
    if (given.Option == nullptr) given.Error = "unknown option " + Quoted(arg);
  } else if (arg.size() < 3 || arg.substr(0, 2) != "--") {
    // The three cases by example: "--" alone is unexpected, "-seed" is an unknown option, and "-"
    // alone, an empty argument or a plain word is an unexpected argument.
    given.Error = arg == "--"                       ? "unexpected '--'"
                  : arg.size() > 1 && arg[0] == '-' ? "unknown option " + Quoted(arg)
                                                    : "unexpected argument " + Quoted(arg);
  } else {
    std::string_view name = arg.substr(2);
    // The split is at the first "=", so "--base=a=b" gives the name "base" and the value "a=b".
    // With "--base=" the value is empty, and only hasValue tells that from no value at all.
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      given.Value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    given.Option = FindOption(name);
    if (given.Option == nullptr) given.Error = "unknown option " + Quoted("--" + std::string(name));
  }
  // The checks below read the option's row, so an unknown option has to leave here.
  if (given.Option == nullptr) return given;
  std::string dashed = "--" + std::string(given.Option->Name);
  if (given.Option->Values == 0 && hasValue) {
    given.Error = "option " + dashed + " takes no value";
  } else if (given.Option->Values >= 2) {
    size_t files = static_cast<size_t>(given.Option->Values);
    // args.size() - i counts the option itself too, so it must exceed the number of files:
    // "--grade a b" at i = 0 leaves 3, which is not more than 3, and is refused. The "=" form is
    // refused because it can carry just one value.
    if (hasValue || args.size() - i <= files) {
      given.Error = "option " + dashed + " takes " + (files == 2 ? "two" : "three") +
                    " files: " + dashed + " " + std::string(given.Option->Files);
    } else {
      // Each step moves i before reading, so i ends on the last file and the caller's loop goes on
      // behind it. The files are not checked for a leading dash: "--answers-of --seed 5" takes
      // "--seed" as the base file.
      given.Value = args[++i];
      given.Second = args[++i];
      if (files == 3) given.Third = args[++i];
    }
  } else if (given.Option->Values == 1 && !hasValue) {
    // The next argument is the value whatever it looks like: "--base --quiet" gives the base name
    // "--quiet". A value given after "=" is already in place and leaves i where it is.
    if (i + 1 == args.size())
      given.Error = "option " + dashed + " needs a value";
    else
      given.Value = args[++i];
  }
  return given;
}

// A count in 1..2147483647 into count; the usage error, or empty.
std::string TakeCount(std::string_view value, const std::string& dashed, int32_t& count) {
  std::optional<uint64_t> number = ParseDecimalDigits(value, 2147483647);
  // Zero is a well-formed number and needs its own test. count is written only on success, and the
  // upper limit is the largest int32_t, which the cast below relies on.
  if (!number || *number == 0)
    return dashed + " takes a whole number from 1 to 2147483647, not " + Quoted(value);
  count = static_cast<int32_t>(*number);
  return {};
}

// What the option gives into line; the usage error, or empty.
std::string TakeOption(const TGivenOption& given, TCommandLine& line) {
  TScriptedOptions& o = line.Options;
  const std::string_view value = given.Value;
  const std::string dashed = "--" + std::string(given.Option->Name);
  switch (given.Option->Id) {
    case TOptionId::Help:
      line.Command = TCommand::Help;
      break;
    case TOptionId::Version:
      line.Command = TCommand::Version;
      break;
    case TOptionId::Base:
      o.BaseName = value;
      break;
    case TOptionId::Queries:
      o.QueryName = value;
      break;
    case TOptionId::Merged:
      // The flag is kept apart from the name, so "--merged=" with an empty name still counts as a
      // request for the file.
      o.Merged = true;
      o.MergedName = value;
      break;
    case TOptionId::Answers:
      o.Answers = true;
      o.AnswersName = value;
      break;
    case TOptionId::AnswersOf:
      line.AnswersOf.BaseFile = value;
      line.AnswersOf.QueryFile = given.Second;
      break;
    case TOptionId::Grade:
      line.Grade.BaseFile = value;
      line.Grade.QueryFile = given.Second;
      line.Grade.OutputFile = given.Third;
      break;
    case TOptionId::Elements:
      // TakeCount's result, an error or an empty string, is already what this function returns.
      return TakeCount(value, dashed, o.ElementCount);
    case TOptionId::QueryCount:
      return TakeCount(value, dashed, o.QueryCount);
    case TOptionId::Seed: {
      // Unlike a count, a seed may be 0, so there is no test for it. The limit is the largest
      // uint32_t, the type of Seed.
      std::optional<uint64_t> seed = ParseDecimalDigits(value, 4294967295u);
      if (!seed) return "--seed takes a whole number from 0 to 4294967295, not " + Quoted(value);
      o.Seed = static_cast<uint32_t>(*seed);
      break;
    }
    case TOptionId::Clock:
      o.Clock = true;
      break;
    case TOptionId::Encoding:
      // The comparison is exact, so "UTF-8" is refused. The encoding is stored in the scripted
      // options whichever command is being given; Combine copies it to the one that needs it.
      if (value == "cp852")
        o.Encoding = TFileEncoding::Cp852;
      else if (value == "utf-8")
        o.Encoding = TFileEncoding::Utf8;
      else
        return "--encoding is cp852 or utf-8, not " + Quoted(value);
      break;
    case TOptionId::Quiet:
      o.Quiet = true;
      break;
  }
  return {};
}

// The command the options given make together, or a usage error.
TCommandLine Combine(TCommandLine line, const bool (&seen)[kOptions.size()],
                     const std::string& firstScripted) {
  // Looks up the row with this id and reads the flag at the same index, so seen must be laid out
  // as kOptions is.
  auto given = [&](TOptionId id) {
    for (size_t k = 0; k < kOptions.size(); ++k)
      if (kOptions[k].Id == id) return seen[k];
    return false;
  };
  // This has to come first: firstScripted leaves out both options, so the branch below would
  // otherwise take --answers-of and drop --grade without a word.
  if (given(TOptionId::AnswersOf) && given(TOptionId::Grade))
    return UsageError("--answers-of and --grade exclude each other");
  if (given(TOptionId::AnswersOf)) {
    if (!firstScripted.empty())
      return UsageError("--answers-of takes no other option than --encoding, not " + firstScripted);
    // Copied only now, when all arguments are read, so --encoding works before and after
    // --answers-of.
    line.AnswersOf.Encoding = line.Options.Encoding;
    line.Command = TCommand::AnswersOf;
    return line;
  }
  if (given(TOptionId::Grade)) {
    if (!firstScripted.empty())
      return UsageError("--grade takes no other option than --encoding, not " + firstScripted);
    line.Grade.Encoding = line.Options.Encoding;
    line.Command = TCommand::Grade;
    return line;
  }
  // The seed's value cannot tell whether it was given, since "--seed 0" equals the default; the
  // record of seen options can.
  if (given(TOptionId::Seed) && line.Options.Clock)
    return UsageError("--seed and --clock exclude each other");
  // Whatever is left is a scripted run, which needs these four options. The first one missing in
  // this order is named: "--quiet" alone, or "--encoding utf-8" alone, gives "missing option
  // --base".
  for (TOptionId id :
       {TOptionId::Base, TOptionId::Elements, TOptionId::Queries, TOptionId::QueryCount}) {
    if (!given(id)) {
      for (const TOption& option : kOptions)
        if (option.Id == id) return UsageError("missing option --" + std::string(option.Name));
    }
  }
  line.Command = TCommand::Scripted;
  return line;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  // A fresh TCommandLine has the command Dialogue, which is the answer for no arguments.
  if (args.empty()) return line;
  bool seen[kOptions.size()] = {};
  std::string firstScripted;  // the first option given that only a scripted run takes
  for (size_t i = 0; i < args.size(); ++i) {
    TGivenOption given = ReadOption(args, i);
    if (!given.Error.empty()) return UsageError(given.Error);
    std::string dashed = "--" + std::string(given.Option->Name);
    // Option points into kOptions, so the difference of the pointers is the row's index.
    size_t index = static_cast<size_t>(given.Option - kOptions.data());
    if (seen[index]) return UsageError("option " + dashed + " is given twice");
    seen[index] = true;
    // Remembers the first option that --answers-of and --grade do not allow. It cannot be judged
    // here, because either of them may still follow.
    if (given.Option->Id != TOptionId::AnswersOf && given.Option->Id != TOptionId::Grade &&
        given.Option->Id != TOptionId::Encoding && firstScripted.empty())
      firstScripted = dashed;
    if (std::string error = TakeOption(given, line); !error.empty()) return UsageError(error);
    // Help and version end the parse at once, without Combine's checks. In "--help --bogus" the
    // second argument is never looked at, while "--bogus --help" is a usage error.
    if (line.Command == TCommand::Help || line.Command == TCommand::Version) return line;
  }
  return Combine(std::move(line), seen, firstScripted);
}

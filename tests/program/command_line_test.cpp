/*
 * Checks ParseCommandLine by handing it argument lists and comparing the TCommandLine that comes
 * back. Its Command says which part of the result matters: Error for a usage error, Options for a
 * scripted run, AnswersOf or Grade for those two commands. Usage errors, help and version are
 * driven by tables, while the accepted command lines are checked field by field. Many cases build
 * on kScriptedRun, a complete scripted command line, through With, which puts further arguments
 * after it. The last test holds the usage text against the option table instead of parsing
 * anything.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_args.h"

namespace {

// Rows built with With depend on what kScriptedRun already holds: With({"--elements=6"}) is a
// repeated option because that run gives --elements itself. Rows written out in full can be
// incomplete command lines, since a bad value is reported before a missing option: {"--elements",
// "0"} complains about the 0, not about the absent --base.
struct TErrorCase {
  // The arguments without the program's name, so an empty list means that nothing was typed after
  // it.
  TArgs Args;
  std::string Error;  // the whole message
};

// Every usage error gives its own one-line message.
const TErrorCase kErrorCases[] = {
    // Options the program does not know, and operands.
    {{"--bogus"}, "unknown option '--bogus'"},
    {{"--bogus=1"}, "unknown option '--bogus'"},
    {{"-x"}, "unknown option '-x'"},
    {{"-hx"}, "unknown option '-hx'"},
    {{"-H"}, "unknown option '-H'"},
    {{"-"}, "unexpected argument '-'"},
    {{"alap"}, "unexpected argument 'alap'"},
    {With({"stray"}), "unexpected argument 'stray'"},
    {With({"--"}), "unexpected '--'"},
    // Values: missing, given to a flag, repeated options.
    {{"--base"}, "option --base needs a value"},
    {With({"--seed"}), "option --seed needs a value"},
    {With({"--quiet=yes"}), "option --quiet takes no value"},
    {With({"--clock=1"}), "option --clock takes no value"},
    {With({"--base", "masik"}), "option --base is given twice"},
    {With({"--quiet", "--quiet"}), "option --quiet is given twice"},
    {With({"--elements=6"}), "option --elements is given twice"},
    // Counts: plain decimal digits from 1 to 2147483647.
    {{"--elements", "0"}, "--elements takes a whole number from 1 to 2147483647, not '0'"},
    {{"--elements", "-5"}, "--elements takes a whole number from 1 to 2147483647, not '-5'"},
    {{"--elements", "+5"}, "--elements takes a whole number from 1 to 2147483647, not '+5'"},
    {{"--elements", "$1f"}, "--elements takes a whole number from 1 to 2147483647, not '$1f'"},
    {{"--elements", " 5"}, "--elements takes a whole number from 1 to 2147483647, not ' 5'"},
    {{"--elements", "5 "}, "--elements takes a whole number from 1 to 2147483647, not '5 '"},
    {{"--elements", ""}, "--elements takes a whole number from 1 to 2147483647, not ''"},
    {{"--elements", "12abc"}, "--elements takes a whole number from 1 to 2147483647, not '12abc'"},
    {{"--query-count=2147483648"},
     "--query-count takes a whole number from 1 to 2147483647, not '2147483648'"},
    {{"--query-count", "99999999999999999999999"},
     "--query-count takes a whole number from 1 to 2147483647, not '99999999999999999999999'"},
    // Seeds: 0 to 4294967295, and not together with --clock.
    {With({"--seed", "4294967296"}),
     "--seed takes a whole number from 0 to 4294967295, not '4294967296'"},
    {With({"--seed", "-1"}), "--seed takes a whole number from 0 to 4294967295, not '-1'"},
    {With({"--seed", "1", "--clock"}), "--seed and --clock exclude each other"},
    {With({"--clock", "--seed=0"}), "--seed and --clock exclude each other"},
    // Encodings.
    {With({"--encoding", "latin2"}), "--encoding is cp852 or utf-8, not 'latin2'"},
    {With({"--encoding", "UTF-8"}), "--encoding is cp852 or utf-8, not 'UTF-8'"},
    // Missing options, the first one named.
    {{"--quiet"}, "missing option --base"},
    {{"--base", "a", "--elements", "1", "--queries", "k"}, "missing option --query-count"},
    {{"--base", "a", "--queries", "k", "--query-count", "1"}, "missing option --elements"},
    {{"--answers", "valasz"}, "missing option --base"},
    {With({"--answers"}), "option --answers needs a value"},
    // --answers-of: two files after it, only --encoding beside it.
    {{"--answers-of"}, "option --answers-of takes two files: --answers-of BASEFILE QUERYFILE"},
    {{"--answers-of", "a"}, "option --answers-of takes two files: --answers-of BASEFILE QUERYFILE"},
    {{"--answers-of=a", "b"},
     "option --answers-of takes two files: --answers-of BASEFILE QUERYFILE"},
    {{"--answers-of", "a", "b", "c"}, "unexpected argument 'c'"},
    {{"--answers-of", "a", "b", "--answers-of", "c", "d"}, "option --answers-of is given twice"},
    {{"--answers-of", "a", "b", "--quiet"},
     "--answers-of takes no other option than --encoding, not --quiet"},
    {With({"--answers-of", "a", "b"}),
     "--answers-of takes no other option than --encoding, not --base"},
    {{"--answers", "v", "--answers-of", "a", "b"},
     "--answers-of takes no other option than --encoding, not --answers"},
    {{"--answers-of", "a", "b", "--encoding", "cp437"},
     "--encoding is cp852 or utf-8, not 'cp437'"},
    // --grade: three files after it, only --encoding beside it.
    {{"--grade", "a", "b"}, "option --grade takes three files: --grade BASE QUERIES OUTPUT"},
    {{"--grade=a", "b", "c"}, "option --grade takes three files: --grade BASE QUERIES OUTPUT"},
    {{"--grade", "a", "b", "c", "d"}, "unexpected argument 'd'"},
    {{"--grade", "a", "b", "c", "--clock"},
     "--grade takes no other option than --encoding, not --clock"},
    {{"--answers-of", "a", "b", "--grade", "a", "b", "c"},
     "--answers-of and --grade exclude each other"},
};

TEST(CommandLine, UsageErrors) {
  for (const TErrorCase& c : kErrorCases) {
    std::string shown;
    // The brackets make blanks and empty arguments visible in a failure: "--elements" followed by
    // " 5" is shown as [--elements] [ 5].
    for (const std::string& a : c.Args) shown += "[" + a + "] ";
    TCommandLine line = ParseCommandLine(c.Args);
    // EXPECT rather than ASSERT, so one failing row does not keep the rows after it from being
    // checked.
    EXPECT_EQ(line.Command, TCommand::UsageError) << shown;
    EXPECT_EQ(line.Error, c.Error) << shown;
  }
}

// Only the empty list is tried here. A lone --quiet already counts as an incomplete scripted run,
// and the error table expects it to miss --base.
TEST(CommandLine, NoArgumentsIsTheDialogue) {
  EXPECT_EQ(ParseCommandLine({}).Command, TCommand::Dialogue);
}

// Holds no message, unlike TErrorCase: for the rows that end in UsageError only the kind of result
// is compared.
struct TCommandCase {
  TArgs Args;
  TCommand Command;
};

// -h is --help; either wins wherever it stands, once the arguments before it
// were understood.
const TCommandCase kHelpAndVersionCases[] = {
    {{"--help"}, TCommand::Help},
    {{"-h"}, TCommand::Help},
    {{"--version"}, TCommand::Version},
    {{"--base", "a", "--help"}, TCommand::Help},
    {With({"-h"}), TCommand::Help},
    {{"-h", "--bogus"}, TCommand::Help},
    {{"--base", "-h"}, TCommand::UsageError},  // -h is --base's value: --elements is missing
    {{"--bogus", "--help"}, TCommand::UsageError},
    {{"--bogus", "-h"}, TCommand::UsageError},
};

// Arguments are judged from left to right, so the order of the same kind of pair decides the
// result: -h before --bogus gives Help, --bogus before -h gives UsageError.
TEST(CommandLine, HelpAndVersionWhereverTheyStand) {
  for (const TCommandCase& c : kHelpAndVersionCases) {
    std::string shown;
    for (const std::string& a : c.Args) shown += "[" + a + "] ";
    EXPECT_EQ(ParseCommandLine(c.Args).Command, c.Command) << shown;
  }
}

TEST(CommandLine, ScriptedRunWithDefaults) {
  TCommandLine line = ParseCommandLine(kScriptedRun);
  // ASSERT ends the test here, because the options mean nothing unless the line was accepted; the
  // parser's message is printed to tell why it was not.
  ASSERT_EQ(line.Command, TCommand::Scripted) << line.Error;
  const TScriptedOptions& o = line.Options;
  EXPECT_EQ(o.BaseName, "alap");
  EXPECT_EQ(o.ElementCount, 5);
  EXPECT_EQ(o.QueryName, "kereso");
  EXPECT_EQ(o.QueryCount, 4);
  // From here on the values are those of options that were not given.
  EXPECT_FALSE(o.Merged);
  EXPECT_FALSE(o.Answers);
  // The default equals a seed that can be typed, so the value 0 cannot tell whether --seed was
  // given. The error table relies on that difference: --clock with --seed=0 is still refused.
  EXPECT_EQ(o.Seed, 0u);
  EXPECT_FALSE(o.Clock);
  EXPECT_EQ(o.Encoding, TFileEncoding::Cp852);
  EXPECT_FALSE(o.Quiet);
}

TEST(CommandLine, EveryOptionInAnyOrderAndBothForms) {
  // Both numbers are the largest accepted, and one more is refused in the error table.
  // --queries=k=1 is split at its first equals sign only, leaving k=1 as the value. --clock cannot
  // join this line because --seed excludes it, so the second parse below covers it.
  TCommandLine line = ParseCommandLine({"--quiet", "--seed=4294967295", "--query-count=2147483647",
                                        "--merged", "egy ben", "--encoding=utf-8", "--queries=k=1",
                                        "--answers=v a", "--elements", "007", "--base", "-x"});
  ASSERT_EQ(line.Command, TCommand::Scripted) << line.Error;
  const TScriptedOptions& o = line.Options;
  EXPECT_EQ(o.BaseName, "-x");  // a value may start with a dash
  EXPECT_EQ(o.ElementCount, 7);
  EXPECT_EQ(o.QueryName, "k=1");
  EXPECT_EQ(o.QueryCount, 2147483647);
  EXPECT_TRUE(o.Merged);
  EXPECT_EQ(o.MergedName, "egy ben");
  EXPECT_TRUE(o.Answers);
  EXPECT_EQ(o.AnswersName, "v a");
  EXPECT_EQ(o.Seed, 4294967295u);
  EXPECT_EQ(o.Encoding, TFileEncoding::Utf8);
  EXPECT_TRUE(o.Quiet);

  // --merged= gives an empty value, which is not the same as a missing one: Merged must be true
  // although MergedName is empty. A count, by contrast, refuses an empty value.
  line = ParseCommandLine(With({"--clock", "--encoding", "cp852", "--merged="}));
  ASSERT_EQ(line.Command, TCommand::Scripted) << line.Error;
  EXPECT_TRUE(line.Options.Clock);
  EXPECT_TRUE(line.Options.Merged);
  EXPECT_EQ(line.Options.MergedName, "");  // as an empty typed line: the file ".dat"
  EXPECT_EQ(line.Options.Encoding, TFileEncoding::Cp852);
}

// The two operands are taken whatever they look like, with --encoding on
// either side.
TEST(CommandLine, AnswersOfTakesTwoFilesAndAnEncoding) {
  TCommandLine line = ParseCommandLine({"--answers-of", "alap.dat", "kereso.dat"});
  ASSERT_EQ(line.Command, TCommand::AnswersOf) << line.Error;
  EXPECT_EQ(line.AnswersOf.BaseFile, "alap.dat");
  EXPECT_EQ(line.AnswersOf.QueryFile, "kereso.dat");
  EXPECT_EQ(line.AnswersOf.Encoding, TFileEncoding::Cp852);

  // Anywhere else --base would start an option and a lone dash would be an unexpected argument;
  // directly after --answers-of both are file names.
  line = ParseCommandLine({"--encoding=utf-8", "--answers-of", "--base", "-"});
  ASSERT_EQ(line.Command, TCommand::AnswersOf) << line.Error;
  EXPECT_EQ(line.AnswersOf.BaseFile, "--base");
  EXPECT_EQ(line.AnswersOf.QueryFile, "-");
  EXPECT_EQ(line.AnswersOf.Encoding, TFileEncoding::Utf8);

  line = ParseCommandLine({"--answers-of", "a", "b", "--encoding", "utf-8"});
  ASSERT_EQ(line.Command, TCommand::AnswersOf) << line.Error;
  EXPECT_EQ(line.AnswersOf.Encoding, TFileEncoding::Utf8);
}

TEST(CommandLine, GradeTakesThreeFilesAndAnEncoding) {
  TCommandLine line = ParseCommandLine({"--grade", "alap.dat", "kereso.dat", "-"});
  ASSERT_EQ(line.Command, TCommand::Grade) << line.Error;
  EXPECT_EQ(line.Grade.BaseFile, "alap.dat");
  EXPECT_EQ(line.Grade.QueryFile, "kereso.dat");
  EXPECT_EQ(line.Grade.OutputFile, "-");
  EXPECT_EQ(line.Grade.Encoding, TFileEncoding::Cp852);

  // --quiet stands in the second file's place, so it is taken as a name and not refused as an
  // option beside --grade.
  line = ParseCommandLine({"--encoding=utf-8", "--grade", "a", "--quiet", "c"});
  ASSERT_EQ(line.Command, TCommand::Grade) << line.Error;
  EXPECT_EQ(line.Grade.QueryFile, "--quiet");
  EXPECT_EQ(line.Grade.Encoding, TFileEncoding::Utf8);
}

TEST(CommandLine, UsageTextNamesEveryOption) {
  std::string usage = kUsageText;
  for (const TOption& option : CommandLineOptions()) {
    std::string dashed = "--" + std::string(option.Name);
    // A Short of 0 marks an option without a short form. One that has it must be listed with both,
    // as in "-h, --help".
    if (option.Short != 0) dashed = std::string{'-', option.Short} + ", " + dashed;
    // The blank after the name is needed because one name can begin another: without it,
    // "--answers" would be found inside "--answers-of".
    EXPECT_NE(usage.find("  " + dashed + " "), std::string::npos) << dashed;
  }
  // The loop below measures only text that ends in a line feed, so without this one the last line
  // would escape the width check.
  EXPECT_EQ(usage.back(), '\n');
  // It fits a terminal of 80 columns.
  for (size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
}

}  // namespace

// --grade as a teacher runs it from a shell: a solution's output in a file,
// through a pipe, from a named pipe; the verdict on standard output, the
// exit codes of diff and cmp.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/shell_run.h"
#include "support/known_files.h"

namespace {

// Runs script in a fresh folder holding the files of a run of five elements
// and four queries (alap.dat, kereso.dat) and their answers (valasz.txt, as
// --answers-of prints them); what it printed, then its exit code.
std::string GradeInShell(const std::string& script) {
  TFolder folder;
  std::ofstream(folder.Path / "alap.dat", std::ios::binary) << BaseOfFive();
  std::ofstream(folder.Path / "kereso.dat", std::ios::binary) << FourQueries();
  std::ofstream(folder.Path / "valasz.txt", std::ios::binary)
      << "4\nNagy László\t1\tBalázs utca 68\t1313404\n"
         "Bukovszky Sándor\t1\tBorsos krt. 15\t8827948\n"
         "Altai Antalné\t1\tÁkos utca 68\t6207485\nNagy Ákos\t0\t\t\n";
  return RunInShell(folder.Path, "(" + script + ") 2>&1; echo \"exit $?\"");
}

const std::string kPassed = "passed\n3 of 4 query keys are in the base data\n";

TEST(GradeE2e, VerdictsAndExitCodes) {
  struct TCase {
    const char* What;
    std::string Script;
    std::string Printed;
  };
  const TCase kCases[] = {
      {"the answers themselves", "tablagen --grade alap.dat kereso.dat valasz.txt",
       kPassed + "exit 0\n"},
      {"a solution's output through a pipe",
       "tail -n +2 valasz.txt | cut -f 1,2 | tablagen --grade alap.dat kereso.dat /dev/stdin",
       kPassed + "exit 0\n"},
      {"an output that differs",
       "sed 's/^Nagy Ákos\t0/Nagy Ákos\t1/' valasz.txt >kimenet.txt && tablagen --grade alap.dat "
       "kereso.dat kimenet.txt",
       "kimenet.txt: line 5, key \"Nagy Ákos\": expected the count 0, found 1\nexit 1\n"},
      {"an output that is not text", "tablagen --grade alap.dat kereso.dat /dev/zero",
       "tablagen: /dev/zero: cannot be read: not a text file (a NUL byte in line 1)\nexit 2\n"},
      {"a file that is not there", "tablagen --grade alap.dat kereso.dat nincs.txt",
       "tablagen: nincs.txt: cannot be read: No such file or directory\nexit 2\n"},
      {"a usage error", "tablagen --grade alap.dat kereso.dat",
       "tablagen: option --grade takes three files: --grade BASE QUERIES OUTPUT\nTry 'tablagen "
       "--help'.\nexit 2\n"},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(GradeInShell(c.Script), c.Printed);
  }
}

// A named pipe as the output waits for its writer, as cat does; a signal
// ends that wait by the signal (143), never as an output that differs.
TEST(GradeE2e, ANamedPipeWaitsForItsWriter) {
  EXPECT_EQ(GradeInShell("mkfifo kimenet.fifo && { tablagen --grade alap.dat kereso.dat "
                         "kimenet.fifo & sleep 0.3; cat valasz.txt >kimenet.fifo; wait $!; }"),
            kPassed + "exit 0\n");
  // The shell's own word on the job's end left out: only the program's.
  EXPECT_EQ(GradeInShell("mkfifo kimenet.fifo && { tablagen --grade alap.dat kereso.dat "
                         "kimenet.fifo >out 2>err & sleep 0.3; kill -TERM $!; wait $! "
                         "2>/dev/null; code=$?; cat out err; exit $code; }"),
            "exit 143\n");
}

}  // namespace

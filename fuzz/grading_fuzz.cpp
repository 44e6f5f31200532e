// Grades arbitrary bytes as a solution's output against the answers of two
// small files made by hand (a key twice, one absent, one with a TAB and a
// backslash to escape, accented letters). Whatever the bytes, the grading
// ends: with a verdict, or, for bytes with a NUL, with the stop of a file
// that is not text. A verdict that is not a pass names a line of the output
// (or the one after its last) and says in UTF-8 what was expected and what
// was found; a pass reads no byte the format does not allow.
//
// Input: the output's bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "phases/answers.h"
#include "phases/grading.h"
#include "platform/process/io_result.h"
#include "platform/run/run.h"
#include "platform/text/cp852.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

struct TEnded {
  int Code;
};

void ThrowEnd(TStopKind, int code, std::string_view) {
  throw TEnded{code};
}

std::string gFolder;

void RemoveFolder() {
  for (const char* name : {"alap.dat", "kereso.dat", "kimenet.txt"})
    unlink((gFolder + "/" + name).c_str());
  rmdir(gFolder.c_str());
}

// The two files, once, in a folder of their own.
void MakeFiles() {
  if (!gFolder.empty()) return;
  char name[] = "/tmp/tablagen-grading-fuzz-XXXXXX";
  Require(mkdtemp(name) != nullptr, "a temporary folder");
  gFolder = name;
  std::atexit(RemoveFolder);
  std::ofstream(gFolder + "/alap.dat", std::ios::binary)
      << "3\r\nKis P\xA0l\r\nF\x93 utca 1\r\n111\r\nA\tB\\C\r\nKert ut 2\r\n222\r\n"
         "Kis P\xA0l\r\nT\xA0r t\x82r 3\r\n333\r\n";
  std::ofstream(gFolder + "/kereso.dat", std::ios::binary)
      << "4\r\nKis P\xA0l\r\nNincs\r\nA\tB\\C\r\nKis P\xA0l\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MakeFiles();
  std::string_view output(reinterpret_cast<const char*>(data), size);
  std::ofstream(gFolder + "/kimenet.txt", std::ios::binary | std::ios::trunc) << output;

  TRunStart start;
  start.BaseHostName = gFolder + "/alap.dat";
  start.QueryHostName = gFolder + "/kereso.dat";
  start.AnswersHostName = gFolder + "/kimenet.txt";
  start.Signals = TSignalEnding::Command;
  start.End = ThrowEnd;
  BeginRun(start);
  Run.BaseFile.ReadAs = Run.QueryFile.ReadAs = TReadAs::ForeignFile;
  Run.AnswersFile.ReadAs = TReadAs::ForeignLfLines;
  TAnswers answers;
  TGradeVerdict verdict;
  try {
    FindAnswers(answers);
    Require(answers.Queries.size() == 4 && answers.QueriesFound == 3, "the answers of the files");
    GradeOutput(answers, verdict);
  } catch (const TEnded& end) {
    Require(end.Code == kErrNotText, "only a NUL byte stops the grading");
    Require(output.find('\0') != std::string_view::npos, "a NUL byte was there");
    EndRun();
    return 0;
  }
  EndRun();
  Require(output.find('\0') == std::string_view::npos, "a NUL byte is never graded");
  size_t lines = 0;  // a last line without its line end counts
  for (char c : output) lines += c == '\n';
  if (!output.empty() && output.back() != '\n') ++lines;
  if (verdict.Passed) {
    Require(verdict.Difference.empty(), "a pass has no difference");
    Require(lines >= 4 && lines <= 6, "a pass has four answers, and perhaps M and an empty line");
  } else {
    Require(verdict.Line >= 1 && static_cast<size_t>(verdict.Line) <= lines + 1,
            "a difference is at a line of the output or the one after its last");
    Require(!verdict.Difference.empty() && IsUtf8(verdict.Difference) && IsUtf8(verdict.Key),
            "a difference says what in UTF-8");
  }
  return 0;
}

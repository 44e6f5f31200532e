// The sequences real terminals send for cursor, editing and function keys,
// as raw bytes through the terminal adapter, under the terminal types they
// are sent under and under others: tmux sends VT220's Home whatever TERM
// says, and a user's TERM is often not the terminal in front of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/pty_harness.h"

namespace {

struct TSequenceCase {
  const char* Bytes;
  int ScanCode;
};

const TSequenceCase kSequences[] = {
    // xterm, normal and application cursor keys.
    {"\033[A", 72},
    {"\033OA", 72},
    {"\033[B", 80},
    {"\033OB", 80},
    {"\033[C", 77},
    {"\033OC", 77},
    {"\033[D", 75},
    {"\033OD", 75},
    {"\033[H", 71},
    {"\033OH", 71},
    {"\033[F", 79},
    {"\033OF", 79},
    {"\033[E", 76},
    {"\033OE", 76},
    // xterm with modifiers: Shift, Alt, Alt-Shift, Ctrl, Ctrl-Shift.
    {"\033[1;2A", 72},
    {"\033[1;3A", 152},
    {"\033[1;5A", 141},
    {"\033[1;5B", 145},
    {"\033[1;5C", 116},
    {"\033[1;5D", 115},
    {"\033[1;6D", 115},
    {"\033[1;3D", 155},
    {"\033[1;4C", 157},
    {"\033[1;5H", 119},
    {"\033[1;5F", 117},
    {"\033[1;3H", 151},
    {"\033[1;3F", 159},
    {"\033OP", 59},
    {"\033OQ", 60},
    {"\033OR", 61},
    {"\033OS", 62},
    {"\033[1;2P", 84},
    {"\033[1;5Q", 95},
    {"\033[1;3S", 107},
    // VT220: Find, Insert, Remove, Select, Prev, Next; F5 onwards.
    {"\033[1~", 71},
    {"\033[2~", 82},
    {"\033[3~", 83},
    {"\033[4~", 79},
    {"\033[5~", 73},
    {"\033[6~", 81},
    {"\033[15~", 63},
    {"\033[17~", 64},
    {"\033[18~", 65},
    {"\033[19~", 66},
    {"\033[20~", 67},
    {"\033[21~", 68},
    {"\033[23~", 133},
    {"\033[24~", 134},
    // ... with xterm's modifiers.
    {"\033[3;5~", 147},
    {"\033[2;3~", 162},
    {"\033[5;5~", 132},
    {"\033[6;3~", 161},
    {"\033[6;2~", 81},
    {"\033[15;2~", 88},
    {"\033[17;5~", 99},
    {"\033[21;3~", 113},
    {"\033[24;5~", 138},
    {"\033[23;2~", 135},
    // rxvt: Home and End, F1-F4, and the $ ^ @ suffixes.
    {"\033[7~", 71},
    {"\033[8~", 79},
    {"\033[7$", 71},
    {"\033[7^", 119},
    {"\033[8^", 117},
    {"\033[8@", 117},
    {"\033[3^", 147},
    {"\033[5^", 132},
    {"\033[6$", 81},
    {"\033[11~", 59},
    {"\033[12~", 60},
    {"\033[13~", 61},
    {"\033[14~", 62},
    {"\033[11^", 94},
    {"\033[12$", 85},
    {"\033[24^", 138},
    {"\033[23$", 135},
    {"\033Oa", 141},
    {"\033Ob", 145},
    {"\033Oc", 116},
    {"\033Od", 115},
    {"\033[a", 72},
    {"\033[d", 75},
    // The Linux console.
    {"\033[[A", 59},
    {"\033[[B", 60},
    {"\033[[C", 61},
    {"\033[[D", 62},
    {"\033[[E", 63},
    {"\033[G", 76},
    // Shift-Tab.
    {"\033[Z", 15},
};

std::string Printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\033' ? std::string("ESC ") : std::string(1, c);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Each sequence, then '|', through the adapter; each must give exactly its
// key (0, then the scan code), under every terminal type.
TEST(KeySequences, AsTerminalsSendThem) {
  for (const char* term :
       {"xterm-256color", "tmux-256color", "screen-256color", "linux", "vt220", "rxvt-unicode"}) {
    SCOPED_TRACE(term);
    TPtyOptions options;
    options.Program = TABLAGEN_KEY_PROBE;
    options.Term = term;
    TPtyRun run(options);
    std::string bytes;
    for (const TSequenceCase& c : kSequences) bytes += std::string(c.Bytes) + "|";
    run.SendBytes(bytes);
    std::vector<std::string> lines;
    run.WaitUntil([&] {
      lines = Lines(run.ReadFile("keys.txt"));
      return lines.size() >= std::size(kSequences);
    });
    EXPECT_EQ(lines.size(), std::size(kSequences)) << "a sequence that is no key took the '|'";
    int wrong = 0;
    for (size_t i = 0; i < lines.size() && i < std::size(kSequences); ++i) {
      std::string expected = "0 " + std::to_string(kSequences[i].ScanCode) + " ";
      if (lines[i] != expected) {
        ++wrong;
        if (wrong <= 10)
          ADD_FAILURE() << Printable(kSequences[i].Bytes) << ": \"" << lines[i] << "\", expected \""
                        << expected << "\"";
      }
    }
    EXPECT_EQ(wrong, 0);
    run.SendBytes("q");
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_TRUE(SameModes(run.ModesNow(), run.ModesBefore()));
  }
}

}  // namespace

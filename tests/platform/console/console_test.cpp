// The console's own rules: how colour numbers become attribute bits, how a
// write statement pads its item, and how an extended key arrives in two
// reads.
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "platform/process/io_result.h"
#include "support/console_fixture.h"

namespace {

class ConsoleUnitTest : public ConsoleTest {};

// ---- Attributes ----

// Attribute bits: 0-3 foreground, 4-6 background, 7 blink. A foreground
// above 15 sets blink with its low four bits; a background counts only its
// low three bits.
TEST_F(ConsoleUnitTest, ColourNumbersBecomeAttributeBits) {
  struct TCase {
    const char* What;
    uint8_t Before;
    std::function<void()> Set;
    uint8_t After;
  };
  const TCase kCases[] = {
      {"black foreground keeps the background", 0x70, [] { SetForeground(0); }, 0x70},
      {"white foreground", 0x07, [] { SetForeground(15); }, 0x0F},
      {"red blinking is 128 + 4", 0x70, [] { SetForeground(132); }, 0xF4},
      {"any bit above 15 means blink", 0x00, [] { SetForeground(16 + 4); }, 0x84},
      {"bits above 15 are dropped", 0x00, [] { SetForeground(0x7F); }, 0x8F},
      {"a foreground of 15 or less clears blink", 0x8F, [] { SetForeground(1); }, 0x01},
      {"light grey background is 15: only 7 counts", 0x00, [] { SetBackground(15); }, 0x70},
      {"background 8 is black", 0x74, [] { SetBackground(8); }, 0x04},
      {"a background keeps foreground and blink", 0x84, [] { SetBackground(1); }, 0x94},
      {"high intensity sets bit 3 only", 0x70, [] { SetHighIntensity(); }, 0x78},
      {"high intensity twice", 0x0F, [] { SetHighIntensity(); }, 0x0F},
      {"the start-up attribute back", 0xF4, [] { RestoreStartupAttribute(); }, 0x07},
  };
  for (const TCase& c : kCases) {
    ::Run.TextAttribute = c.Before;
    c.Set();
    EXPECT_EQ(::Run.TextAttribute, c.After) << c.What;
  }
}

TEST_F(ConsoleUnitTest, StartUpAttributeLosesItsBlinkBit) {
  StartConsole(&Keys, 25, 0x9E);
  EXPECT_EQ(::Run.StartupAttribute, 0x1E);
  EXPECT_EQ(::Run.TextAttribute, 0x1E);
  EXPECT_EQ(::Run.Screen.At(24, 79).Attr, 0x1E);
  SetForeground(0);
  RestoreStartupAttribute();
  EXPECT_EQ(::Run.TextAttribute, 0x1E);
}

// ---- Writing ----

// A value shorter than its width is preceded by blanks in the current
// attribute; a longer one is written whole.
TEST_F(ConsoleUnitTest, WidthPadsOnTheLeftAndNeverCuts) {
  struct TCase {
    const char* What;
    std::function<void()> Write;
    std::string Row;
  };
  const TCase kCases[] = {
      {"text in a wider field", [] { ConWrite("ab", 5); }, "   ab"},
      {"text as wide as its field", [] { ConWrite("abc", 3); }, "abc"},
      {"text wider than its field", [] { ConWrite("abcdef", 3); }, "abcdef"},
      {"no width", [] { ConWrite("ab"); }, "ab"},
      {"an empty text pads alone", [] { ConWrite("", 4); }, "    "},
      {"a character", [] { ConWriteChar('x', 3); }, "  x"},
      {"a negative number", [] { ConWriteInt(-42, 6); }, "   -42"},
      {"a number wider than its field", [] { ConWriteInt(2147483647, 5); }, "2147483647"},
      {"a count in nine columns", [] { ConWriteInt(5, 9); }, "        5"},
      {"zero", [] { ConWriteInt(0, 2); }, " 0"},
      {"the smallest number", [] { ConWriteInt(std::numeric_limits<long long>::min()); },
       "-9223372036854775808"},
      {"the largest number", [] { ConWriteInt(std::numeric_limits<long long>::max()); },
       "9223372036854775807"},
      {"items follow each other", [] { ConWriteInt(1, 3), ConWrite("x", 2); }, "  1 x"},
  };
  for (const TCase& c : kCases) {
    ClearScreen();
    c.Write();
    EXPECT_EQ(RowText(::Run.Screen, 0).substr(0, c.Row.size() + 1), c.Row + " ") << c.What;
    EXPECT_EQ(::Run.Screen.CursorCol, static_cast<int>(c.Row.size())) << c.What;
  }
  // The padding takes the attribute of its write.
  ClearScreen();
  ::Run.TextAttribute = 0x1E;
  ConWrite("ab", 4);
  for (int col = 0; col < 4; ++col) EXPECT_EQ(::Run.Screen.At(0, col).Attr, 0x1E) << col;
  EXPECT_EQ(::Run.Screen.At(0, 4).Attr, 0x07);
}

TEST_F(ConsoleUnitTest, NothingIsWrittenWhileAnErrorIsPending) {
  SetIOFailure(kErrNumberSyntax, {}, TIOOperation::None);
  ConWrite("text", 6);
  ConWriteChar('c');
  ConWriteInt(7, 3);
  ConWriteLn();
  EXPECT_EQ(RowText(::Run.Screen, 0), std::string(80, ' '));
  EXPECT_EQ(::Run.Screen.CursorRow, 0);
  EXPECT_EQ(::Run.Screen.CursorCol, 0);
  EXPECT_EQ(IOResult(), kErrNumberSyntax);
  ConWrite("text");
  EXPECT_EQ(::Run.Screen.CursorCol, 4);
}

// ---- Keys ----

// An extended key is 0 and then its scan code: the second read takes the
// pending code without waiting for a key.
TEST_F(ConsoleUnitTest, ExtendedKeysArriveInTwoReads) {
  Keys.Type("a").Extended(72).Type("\xA0").Extended(133).Type("\r");
  struct TStep {
    int Key;
    int Pending;  // ::Run.PendingScanCode after the read
    int Reads;    // key waits so far
  };
  const TStep kSteps[] = {
      {'a', 0, 1},   // a character
      {0, 72, 2},    // Up: 0 first
      {72, 0, 2},    // then its scan code, without a wait
      {0xA0, 0, 3},  // á, a code page 852 byte
      {0, 133, 4},   // F11
      {133, 0, 4},  {13, 0, 5},
  };
  for (const TStep& s : kSteps) {
    EXPECT_EQ(ReadKeyNoEcho(), s.Key) << "read " << s.Reads;
    EXPECT_EQ(::Run.PendingScanCode, s.Pending) << "read " << s.Reads;
    EXPECT_EQ(Keys.Reads, s.Reads);
  }
  EXPECT_EQ(RowText(::Run.Screen, 0), std::string(80, ' '));  // nothing echoed
}

}  // namespace

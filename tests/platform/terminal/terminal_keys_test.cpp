// Decoding of what ncurses reports into the console's key codes.
#include "platform/terminal/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "platform/console/console.h"

using namespace std::string_literals;

namespace {

constexpr int Ext(int scanCode) {
  return kExtendedKey + scanCode;
}

struct TCodeCase {
  int Code;
  int Key;
};

// Keys ncurses knows by fixed codes.
const TCodeCase kFixedCodes[] = {
    // F1-F10, F11, F12
    {KEY_F(1), Ext(59)},
    {KEY_F(5), Ext(63)},
    {KEY_F(10), Ext(68)},
    {KEY_F(11), Ext(133)},
    {KEY_F(12), Ext(134)},
    // Shift-F1..F12 (F13-F24)
    {KEY_F(13), Ext(84)},
    {KEY_F(22), Ext(93)},
    {KEY_F(23), Ext(135)},
    {KEY_F(24), Ext(136)},
    // Ctrl-F1..F12 (F25-F36), Ctrl-Shift the same (F37-F48)
    {KEY_F(25), Ext(94)},
    {KEY_F(34), Ext(103)},
    {KEY_F(35), Ext(137)},
    {KEY_F(36), Ext(138)},
    {KEY_F(37), Ext(94)},
    {KEY_F(48), Ext(138)},
    // Alt-F1..F12 (F49-F60)
    {KEY_F(49), Ext(104)},
    {KEY_F(58), Ext(113)},
    {KEY_F(59), Ext(139)},
    {KEY_F(60), Ext(140)},
    // Cursor and editing keys, with the keypad's
    {KEY_HOME, Ext(71)},
    {KEY_UP, Ext(72)},
    {KEY_PPAGE, Ext(73)},
    {KEY_LEFT, Ext(75)},
    {KEY_B2, Ext(76)},
    {KEY_RIGHT, Ext(77)},
    {KEY_END, Ext(79)},
    {KEY_DOWN, Ext(80)},
    {KEY_NPAGE, Ext(81)},
    {KEY_IC, Ext(82)},
    {KEY_DC, Ext(83)},
    {KEY_A1, Ext(71)},
    {KEY_A3, Ext(73)},
    {KEY_C1, Ext(79)},
    {KEY_C3, Ext(81)},
    {KEY_BTAB, Ext(15)},
    // Shifted cursor keys are the cursor keys
    {KEY_SLEFT, Ext(75)},
    {KEY_SR, Ext(72)},
    {KEY_SF, Ext(80)},
    {KEY_SDC, Ext(83)},
    // Keys that are characters
    {KEY_BACKSPACE, 8},
    {KEY_ENTER, 13},
    // Keys with no PC code
    {KEY_F(0), kIgnoredKey},
    {KEY_F(64), kIgnoredKey},
    {KEY_MOUSE, kIgnoredKey},
    {KEY_RESIZE, kIgnoredKey},
    {KEY_SUSPEND, kIgnoredKey},
    {0, kIgnoredKey},
};

TEST(TerminalKeys, FixedKeyCodes) {
  BindCapabilityKeys(nullptr);
  for (const TCodeCase& c : kFixedCodes) EXPECT_EQ(DecodeKeyCode(c.Code), c.Key) << c.Code;
}

// Modified cursor keys get their codes from ncurses at run time; a made-up
// numbering stands in for it here.
std::map<std::string, int> gFakeCodes;
int FakeLookup(const char* capability) {
  auto it = gFakeCodes.find(capability);
  return it == gFakeCodes.end() ? 0 : it->second;
}

TEST(TerminalKeys, RunTimeKeyCodes) {
  const struct {
    const char* Capability;
    int Key;
  } kCases[] = {
      {"kLFT5", Ext(115)}, {"kRIT5", Ext(116)}, {"kEND5", Ext(117)}, {"kNXT5", Ext(118)},
      {"kHOM5", Ext(119)}, {"kPRV5", Ext(132)}, {"kUP5", Ext(141)},  {"kDN5", Ext(145)},
      {"kIC5", Ext(146)},  {"kDC5", Ext(147)},  {"kLFT6", Ext(115)}, {"kHOM3", Ext(151)},
      {"kUP3", Ext(152)},  {"kPRV3", Ext(153)}, {"kLFT3", Ext(155)}, {"kRIT3", Ext(157)},
      {"kEND3", Ext(159)}, {"kDN3", Ext(160)},  {"kNXT3", Ext(161)}, {"kIC3", Ext(162)},
      {"kDC3", Ext(163)},  {"kDC4", Ext(163)},
  };
  gFakeCodes.clear();
  int next = KEY_MAX + 1;
  for (const auto& c : kCases) gFakeCodes[c.Capability] = next++;
  BindCapabilityKeys(FakeLookup);
  for (const auto& c : kCases)
    EXPECT_EQ(DecodeKeyCode(gFakeCodes[c.Capability]), c.Key) << c.Capability;
  EXPECT_EQ(DecodeKeyCode(next), kIgnoredKey);  // a code nothing is bound to
  EXPECT_EQ(DecodeKeyCode(KEY_F(1)), Ext(59));  // fixed codes still decode

  // A terminal without a key binds nothing: 0 from the lookup is no code.
  gFakeCodes.erase("kLFT5");
  BindCapabilityKeys(FakeLookup);
  EXPECT_EQ(DecodeKeyCode(KEY_MAX + 1), kIgnoredKey);
  EXPECT_EQ(DecodeKeyCode(0), kIgnoredKey);
  BindCapabilityKeys(nullptr);
  EXPECT_EQ(DecodeKeyCode(KEY_MAX + 2), kIgnoredKey);
}

TEST(TerminalKeys, Characters) {
  const struct {
    char32_t Ch;
    int Key;
  } kCases[] = {
      {U'a', 'a'},
      {U'Z', 'Z'},
      {U' ', ' '},
      {U'~', '~'},
      {13, 13},
      {9, 9},
      {27, 27},
      {1, 1},
      {19, 19},
      {17, 17},
      {26, 26},
      {8, 8},
      {0x7F, 8},
      {0, Ext(3)},
      {U'á', 0xA0},
      {U'ő', 0x8B},
      {U'ô', 0x93},
      {U'Ű', 0xEB},
      {U'▒', 0xB1},
      {U'ß', 0xE1},
      {U'\u00A0', 0xFF},
      {U'õ', kIgnoredKey},
      {U'€', kIgnoredKey},
      {U'😀', kIgnoredKey},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(DecodeCharacter(c.Ch), c.Key) << static_cast<uint32_t>(c.Ch);
}

TEST(TerminalKeys, AltCharacters) {
  const struct {
    char32_t Ch;
    int Key;
  } kCases[] = {
      {U'q', Ext(16)},     {U'p', Ext(25)},      {U'a', Ext(30)},   {U'l', Ext(38)},
      {U'z', Ext(44)},     {U'm', Ext(50)},      {U'X', Ext(45)},   {U'1', Ext(120)},
      {U'0', Ext(129)},    {U'-', Ext(130)},     {U'=', Ext(131)},  {U'x', Ext(45)},
      {U'[', kIgnoredKey}, {U' ', kIgnoredKey},  {27, kIgnoredKey}, {0, kIgnoredKey},
      {U'á', kIgnoredKey}, {U'\r', kIgnoredKey},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(DecodeAltCharacter(c.Ch), c.Key) << static_cast<uint32_t>(c.Ch);
}

// Every letter and digit has an Alt form, each its own scan code.
TEST(TerminalKeys, AltFormsAreDistinct) {
  std::map<int, char> seen;
  for (char ch : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
    int key = DecodeAltCharacter(static_cast<char32_t>(ch));
    ASSERT_NE(key, kIgnoredKey) << ch;
    EXPECT_EQ(DecodeAltCharacter(static_cast<char32_t>(std::tolower(ch))), key) << ch;
    auto [it, fresh] = seen.emplace(key, ch);
    EXPECT_TRUE(fresh) << ch << " and " << it->second;
  }
}

}  // namespace

// The sequences added for common terminals: each is an escape sequence with
// one meaning, and its code decodes to an extended key.
std::map<std::string, int> gDefined;
bool gRedefined = false;
void Collect(const char* sequence, int code) {
  auto [it, fresh] = gDefined.emplace(sequence, code);
  if (!fresh && it->second != code) gRedefined = true;
}

TEST(TerminalKeys, KnownSequences) {
  gDefined.clear();
  gRedefined = false;
  ForEachKnownSequence(Collect);
  EXPECT_FALSE(gRedefined);
  EXPECT_GT(gDefined.size(), 100u);
  for (const auto& [sequence, code] : gDefined) {
    ASSERT_GE(sequence.size(), 3u);
    EXPECT_EQ(sequence[0], '\033');
    int key = DecodeKeyCode(code);
    EXPECT_GT(key, kExtendedKey) << sequence.substr(1);
    EXPECT_LT(key, kExtendedKey + 256) << sequence.substr(1);
  }
  // Spot checks of each family; the pty test sends them all through ncurses.
  EXPECT_EQ(DecodeKeyCode(gDefined["\033[1~"]), Ext(71));
  EXPECT_EQ(DecodeKeyCode(gDefined["\033[1;5D"]), Ext(115));
  EXPECT_EQ(DecodeKeyCode(gDefined["\033[8^"]), Ext(117));
  EXPECT_EQ(DecodeKeyCode(gDefined["\033[[E"]), Ext(63));
  EXPECT_EQ(gDefined.count("\033[1;7A"), 0u);  // Ctrl-Alt has no PC code
  EXPECT_EQ(DecodeKeyCode(kSequenceKeyCode), kIgnoredKey);
}

// Typed bytes into characters under a locale (the old one back afterwards).
std::u32string Characters(const char* locale, std::string_view bytes) {
  std::string old = std::setlocale(LC_ALL, nullptr);
  std::u32string out;
  if (std::setlocale(LC_ALL, locale) == nullptr) {
    ADD_FAILURE() << "no locale " << locale;
    return out;
  }
  TCharacterBytes pending;
  for (char b : bytes) {
    char32_t ch;
    if (AddCharacterByte(pending, static_cast<unsigned char>(b), ch)) out += ch;
  }
  std::setlocale(LC_ALL, old.c_str());
  return out;
}

// A byte sequence that is no character is dropped, and what follows it is
// read as it stands.
TEST(TerminalKeys, TypedBytesIntoCharacters) {
  const struct {
    const char* Locale;
    std::string_view Bytes;
    std::u32string Characters;
  } kCases[] = {
      {"C.UTF-8", "ab", U"ab"},
      {"C.UTF-8", "\xC5\x91\xC3\xA1", U"őá"},
      {"C.UTF-8", "\xE2\x96\x92", U"▒"},
      {"C.UTF-8",
       "\xE1"
       "cd",
       U"cd"},  // a lead byte, then no continuation
      {"C.UTF-8",
       "\xE1\x80"
       "x",
       U"x"},  // a sequence broken off after two bytes
      {"C.UTF-8",
       "\x80\xBF"
       "a",
       U"a"},  // stray continuation bytes
      {"C.UTF-8",
       "\xFF\xFE\xC0\xAF"
       "b",
       U"b"},                             // bytes UTF-8 never uses, an overlong form
      {"C.UTF-8", "\xC5\xC5\x91", U"ő"},  // a lead byte before a whole character
      {"C.UTF-8", std::string_view("\0a", 2), U"\0a"s},
      {"C",
       "\xE1"
       "cd",
       U"cd"},  // no byte above 0x7F is a character
      {"C", "\xF5\xE9z", U"z"},
  };
  for (const auto& c : kCases) {
    std::string shown;
    for (unsigned char b : c.Bytes) shown += std::to_string(b) + " ";
    EXPECT_EQ(Characters(c.Locale, c.Bytes), c.Characters) << c.Locale << ": " << shown;
  }
}

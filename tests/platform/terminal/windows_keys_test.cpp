// The Windows console's key records mapped onto the console's key codes.
#include "platform/terminal/windows_keys.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/pc_keys.h"

namespace {

constexpr int Ext(int scanCode) {
  return kExtendedKey + scanCode;
}

constexpr uint32_t kAlt = kWinLeftAlt, kCtrl = kWinLeftCtrl, kShift = kWinShift;
constexpr uint32_t kAltGr = kWinRightAlt | kWinLeftCtrl;  // as Windows reports AltGr

struct TKeyCase {
  const char* What;
  uint16_t VirtualKey;
  char16_t Char;
  uint32_t ControlKeys;
  int Key;
};

const TKeyCase kKeyDowns[] = {
    // Characters, as code page 852 codes; accented ones arrive with no key
    {"a letter", 'A', u'a', 0, 'a'},
    {"a capital", 'A', u'A', kShift, 'A'},
    {"a digit", '5', u'5', 0, '5'},
    {"ő typed by its character alone", 0, u'ő', 0, 0x8B},
    {"ű", 0, u'ű', 0, 0xFB},
    {"Á", 0, u'Á', kShift, 0xB5},
    {"a character code page 852 lacks", 0, u'õ', 0, kIgnoredKey},
    {"half of a surrogate pair", 0, u'\xD83D', 0, kIgnoredKey},
    {"AltGr types its character", 'Q', u'\\', kAltGr, '\\'},
    // Control keys
    {"Enter", 0x0D, u'\r', 0, 13},
    {"Backspace", 0x08, u'\b', 0, 8},
    {"Ctrl-Backspace, DEL, is Backspace", 0x08, u'\x7F', kCtrl, 8},
    {"Tab", 0x09, u'\t', 0, 9},
    {"Esc, with the character Wine leaves out", 0x1B, 0, 0, 27},
    {"Esc as documented", 0x1B, u'\x1B', 0, 27},
    {"Ctrl-A", 'A', u'\x01', kCtrl, 1},
    {"Ctrl-Z", 'Z', u'\x1A', kCtrl, 26},
    {"Ctrl-S", 'S', u'\x13', kWinRightCtrl, 19},
    // Keys of their own
    {"Shift-Tab", 0x09, u'\t', kShift, Ext(kPcShiftTab)},
    {"Ctrl-2", '2', 0, kCtrl, Ext(kPcCtrlTwo)},
    // Cursor and editing keys, with and without the enhanced flag
    {"Up", 0x26, 0, 0, Ext(72)},
    {"Up of the grey keys", 0x26, 0, 0x0100, Ext(72)},
    {"Shift-Up is Up", 0x26, 0, kShift, Ext(72)},
    {"Ctrl-Up", 0x26, 0, kCtrl, Ext(141)},
    {"Alt-Up", 0x26, 0, kAlt, Ext(152)},
    {"Alt wins over Ctrl", 0x26, 0, kAlt | kCtrl, Ext(152)},
    {"Home", 0x24, 0, 0, Ext(71)},
    {"End", 0x23, 0, 0, Ext(79)},
    {"PgUp", 0x21, 0, 0, Ext(73)},
    {"PgDn", 0x22, 0, 0, Ext(81)},
    {"Ctrl-PgDn", 0x22, 0, kCtrl, Ext(118)},
    {"Insert", 0x2D, 0, 0, Ext(82)},
    {"Delete", 0x2E, 0, 0, Ext(83)},
    {"Ctrl-Delete", 0x2E, 0, kCtrl, Ext(147)},
    {"Left", 0x25, 0, 0, Ext(75)},
    {"Right", 0x27, 0, 0, Ext(77)},
    {"Down", 0x28, 0, 0, Ext(80)},
    {"the keypad's 5 without Num Lock", 0x0C, 0, 0, Ext(76)},
    {"Ctrl with the keypad's 5 has no code", 0x0C, 0, kCtrl, kIgnoredKey},
    {"a keypad digit with Num Lock", 0x64, u'4', 0, '4'},
    // Function keys and their forms
    {"F1", 0x70, 0, 0, Ext(59)},
    {"F10", 0x79, 0, 0, Ext(68)},
    {"F11", 0x7A, 0, 0, Ext(133)},
    {"F12", 0x7B, 0, 0, Ext(134)},
    {"Shift-F1", 0x70, 0, kShift, Ext(84)},
    {"Ctrl-F12", 0x7B, 0, kCtrl, Ext(138)},
    {"Alt-F4", 0x73, 0, kAlt, Ext(107)},
    // Alt with a letter, digit, minus or equals: the key's scan code
    {"Alt-Q", 'Q', u'q', kAlt, Ext(16)},
    {"Alt-M with no character", 'M', 0, kAlt, Ext(50)},
    {"Alt-1", '1', u'1', kAlt, Ext(120)},
    {"Alt-0", '0', u'0', kAlt, Ext(129)},
    {"Alt-minus", 0xBD, u'-', kAlt, Ext(130)},
    {"Alt-equals", 0xBB, u'=', kAlt, Ext(131)},
    {"Alt with a key that has no Alt code", 0xBA, u'é', kAlt, kIgnoredKey},
    // Keys that are no key of their own
    {"Shift alone", 0x10, 0, kShift, kIgnoredKey},
    {"Ctrl alone", 0x11, 0, kCtrl, kIgnoredKey},
    {"Alt alone", 0x12, 0, kAlt, kIgnoredKey},
    {"a key that types nothing", 0x5B, 0, 0, kIgnoredKey},
};

TEST(WindowsKeys, KeyDownsGiveThePcCodes) {
  for (const TKeyCase& c : kKeyDowns) {
    TWindowsKeyEvent event{true, c.VirtualKey, c.Char, c.ControlKeys};
    EXPECT_EQ(WindowsKeyCode(event), c.Key) << c.What;
  }
}

TEST(WindowsKeys, AReleaseGivesOnlyTheCharacterTypedByItsCode) {
  // Alt and the keypad's digits: the character comes with Alt's release.
  EXPECT_EQ(WindowsKeyCode({false, 0x12, u'ő', 0}), 0x8B);
  EXPECT_EQ(WindowsKeyCode({false, 'A', u'a', 0}), kIgnoredKey);
  EXPECT_EQ(WindowsKeyCode({false, 0x26, 0, 0}), kIgnoredKey);
  EXPECT_EQ(WindowsKeyCode({false, 0x12, 0, 0}), kIgnoredKey);
}

}  // namespace

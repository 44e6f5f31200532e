// The page's keyboard events as the console's key codes: the same codes the
// terminal adapter gives for the same keys.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/console/console.h"
#include "platform/terminal/terminal_keys.h"

namespace {

constexpr int Ext(int scanCode) {
  return kExtendedKey + scanCode;
}

constexpr unsigned kShift = kWebShift, kCtrl = kWebCtrl, kAlt = kWebAlt;

struct TEventCase {
  const char* Key;
  const char* Code;
  unsigned Modifiers;
  int Expected;
};

const TEventCase kEventCases[] = {
    // Characters, with Shift or AltGr (Windows reports AltGr as Ctrl-Alt):
    // code page 852 bytes; characters it lacks are not taken.
    {"a", "KeyA", 0, 'a'},
    {"A", "KeyA", kShift, 'A'},
    {" ", "Space", 0, ' '},
    {"$", "Digit4", kShift, '$'},
    {"ő", "BracketLeft", 0, 0x8B},
    {"Ű", "Backslash", kShift, 0xEB},
    {"é", "Semicolon", 0, 0x82},
    {"@", "KeyV", kCtrl | kAlt, '@'},
    {"[", "KeyF", kWebAltGraph, '['},
    {"€", "KeyU", kCtrl | kAlt, kIgnoredKey},
    {"ñ", "Semicolon", 0, kIgnoredKey},
    {"😀", "", 0, kIgnoredKey},
    // Enter, Backspace, Tab and Esc, Shift-Tab extended; with Alt, none.
    {"Enter", "Enter", 0, 13},
    {"Enter", "NumpadEnter", kCtrl, 13},
    {"Backspace", "Backspace", kShift, 8},
    {"Tab", "Tab", 0, 9},
    {"Tab", "Tab", kShift, Ext(15)},
    {"Tab", "Tab", kCtrl, kIgnoredKey},
    {"Escape", "Escape", 0, 27},
    {"Enter", "Enter", kAlt, kIgnoredKey},
    // Ctrl with a letter, by the layout's letter or else the physical key's.
    {"a", "KeyA", kCtrl, 1},
    {"Z", "KeyZ", kCtrl | kShift, 26},
    {"s", "KeyS", kCtrl, 19},
    {"z", "KeyY", kCtrl, 26},  // German layout
    {"ф", "KeyA", kCtrl, 1},   // Russian layout
    {" ", "Space", kCtrl, Ext(3)},
    {"2", "Digit2", kCtrl, Ext(3)},
    {"1", "Digit1", kCtrl, kIgnoredKey},
    {"-", "Minus", kCtrl, kIgnoredKey},
    // Ctrl-V is a key; Ctrl-Shift-V pastes, as in a terminal's window.
    {"v", "KeyV", kCtrl, 22},
    {"V", "KeyV", kCtrl | kShift, kIgnoredKey},
    {"м", "KeyV", kCtrl | kShift, kIgnoredKey},  // Russian layout
    // The break: Ctrl-C, and Ctrl-Break.
    {"c", "KeyC", kCtrl, kWebBreak},
    {"C", "KeyC", kCtrl | kShift, kWebBreak},
    {"Cancel", "Pause", kCtrl, kWebBreak},
    {"Pause", "Pause", 0, kIgnoredKey},
    // Cursor and editing keys alone, with Shift, Ctrl and Alt.
    {"ArrowUp", "ArrowUp", 0, Ext(72)},
    {"ArrowUp", "ArrowUp", kShift, Ext(72)},
    {"ArrowUp", "ArrowUp", kCtrl, Ext(141)},
    {"ArrowUp", "ArrowUp", kAlt, Ext(152)},
    {"ArrowDown", "Numpad2", 0, Ext(80)},
    {"ArrowLeft", "ArrowLeft", kCtrl | kShift, Ext(115)},
    {"ArrowRight", "ArrowRight", kAlt, Ext(157)},
    {"Home", "Home", 0, Ext(71)},
    {"End", "End", kCtrl, Ext(117)},
    {"PageUp", "PageUp", kCtrl, Ext(132)},
    {"PageDown", "PageDown", kAlt, Ext(161)},
    {"Insert", "Insert", 0, Ext(82)},
    {"Delete", "Delete", kCtrl, Ext(147)},
    {"Clear", "Numpad5", 0, Ext(76)},
    {"Clear", "Numpad5", kCtrl, kIgnoredKey},
    {"ArrowUp", "ArrowUp", kCtrl | kAlt, kIgnoredKey},
    {"End", "End", kCtrl | kAlt, kIgnoredKey},  // the page's key to leave the screen
    // Function keys.
    {"F1", "F1", 0, Ext(59)},
    {"F10", "F10", 0, Ext(68)},
    {"F11", "F11", 0, Ext(133)},
    {"F12", "F12", kShift, Ext(136)},
    {"F1", "F1", kCtrl | kShift, Ext(94)},
    {"F11", "F11", kAlt, Ext(139)},
    {"F13", "F13", 0, kIgnoredKey},
    {"F0", "", 0, kIgnoredKey},
    // Alt with a letter, digit, minus or equals; macOS's Option letters by
    // their physical key.
    {"q", "KeyQ", kAlt, Ext(16)},
    {"P", "KeyP", kAlt | kShift, Ext(25)},
    {"l", "KeyL", kAlt, Ext(38)},
    {"m", "KeyM", kAlt, Ext(50)},
    {"0", "Digit0", kAlt, Ext(129)},
    {"=", "Equal", kAlt, Ext(131)},
    {"å", "KeyA", kAlt, Ext(30)},
    {"[", "BracketLeft", kAlt, kIgnoredKey},
    // Keys the program does not take: the system's, modifiers alone, dead
    // keys, an input method's.
    {"c", "KeyC", kWebMeta, kIgnoredKey},
    {"ArrowUp", "ArrowUp", kWebMeta, kIgnoredKey},
    {"Shift", "ShiftLeft", kShift, kIgnoredKey},
    {"Dead", "BracketRight", 0, kIgnoredKey},
    {"Process", "KeyA", 0, kIgnoredKey},
    {"Unidentified", "", 0, kIgnoredKey},
    {"", "", 0, kIgnoredKey},
};

TEST(WebKeys, Events) {
  for (const TEventCase& c : kEventCases)
    EXPECT_EQ(DecodeWebKey(c.Key, c.Code, c.Modifiers), c.Expected)
        << "key \"" << c.Key << "\" code " << c.Code << " modifiers " << c.Modifiers;
}

// What the terminal adapter makes of the sequences xterm sends: its table.
std::map<std::string, int> gTerminalSequences;
void AddTerminalSequence(const char* sequence, int code) {
  gTerminalSequences[sequence] = DecodeKeyCode(code);
}

// Every extended key with each modifier gives the page what xterm's sequence
// for it gives the terminal adapter.
TEST(WebKeys, ExtendedKeysAreTheTerminals) {
  ForEachKnownSequence(AddTerminalSequence);
  std::map<std::string, int>& terminal = gTerminalSequences;
  struct TKey {
    const char* WebKey;
    std::string Plain;     // the xterm sequence without modifiers
    std::string Modified;  // with "%" where the modifier's number goes
  };
  const TKey keys[] = {
      {"ArrowUp", "\033[A", "\033[1;%A"},    {"ArrowDown", "\033[B", "\033[1;%B"},
      {"ArrowRight", "\033[C", "\033[1;%C"}, {"ArrowLeft", "\033[D", "\033[1;%D"},
      {"Home", "\033[H", "\033[1;%H"},       {"End", "\033[F", "\033[1;%F"},
      {"Insert", "\033[2~", "\033[2;%~"},    {"Delete", "\033[3~", "\033[3;%~"},
      {"PageUp", "\033[5~", "\033[5;%~"},    {"PageDown", "\033[6~", "\033[6;%~"},
      {"F1", "\033OP", "\033[1;%P"},         {"F4", "\033OS", "\033[1;%S"},
      {"F5", "\033[15~", "\033[15;%~"},      {"F10", "\033[21~", "\033[21;%~"},
      {"F11", "\033[23~", "\033[23;%~"},     {"F12", "\033[24~", "\033[24;%~"},
  };
  // xterm's modifier numbers: 2 Shift, 3 Alt, 5 Ctrl.
  const std::pair<char, unsigned> modifiers[] = {{'2', kShift}, {'3', kAlt}, {'5', kCtrl}};
  for (const TKey& key : keys) {
    ASSERT_TRUE(terminal.count(key.Plain)) << key.WebKey;
    EXPECT_EQ(DecodeWebKey(key.WebKey, key.WebKey, 0), terminal[key.Plain]) << key.WebKey;
    for (auto [number, modifier] : modifiers) {
      std::string sequence = key.Modified;
      sequence.replace(sequence.find('%'), 1, 1, number);
      ASSERT_TRUE(terminal.count(sequence)) << key.WebKey << " modifier " << number;
      EXPECT_EQ(DecodeWebKey(key.WebKey, key.WebKey, modifier), terminal[sequence])
          << key.WebKey << " modifier " << number;
    }
  }
}

// Alt with a letter or digit, and Ctrl with a letter, as the terminal
// adapter decodes them (Esc and the character; the control character).
TEST(WebKeys, AltAndCtrlKeysAreTheTerminals) {
  for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789-=")) {
    std::string key(1, c);
    std::string code = c >= 'a'   ? "Key" + std::string(1, static_cast<char>(c - 32))
                       : c == '-' ? "Minus"
                       : c == '=' ? "Equal"
                                  : "Digit" + key;
    EXPECT_EQ(DecodeWebKey(key, code, kAlt), DecodeAltCharacter(static_cast<char32_t>(c)))
        << "Alt-" << c;
    if (c >= 'a' && c != 'c') {
      EXPECT_EQ(DecodeWebKey(key, code, kCtrl), DecodeCharacter(static_cast<char32_t>(c - 'a' + 1)))
          << "Ctrl-" << c;
    }
  }
}

}  // namespace

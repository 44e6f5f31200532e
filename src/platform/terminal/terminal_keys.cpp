#include "platform/terminal/terminal_keys.h"

#include <curses.h>

#include <cwchar>
#include <iterator>
#include <string>

#include "platform/console/console.h"
#include "platform/console/pc_keys.h"
#include "platform/text/cp852.h"

namespace {

// ---- The keys ----
// Each key of the PC keyboard that a terminal reports by a key code or an
// escape sequence, once, with its scan codes and every way terminals send
// it. xterm's conventions, which tmux, libvterm and most emulators share:
// F13-F24 are Shift-F1..F12, F25-F36 Ctrl-, F37-F48 Ctrl-Shift-, F49-F60
// Alt-, F61-F63 Alt-Shift-; a modifier m in CSI 1 ; m Final and in
// CSI Number ; m ~ (and a terminfo capability's suffix) is 2 Shift, 3 Alt,
// 4 Alt-Shift, 5 Ctrl, 6 Ctrl-Shift. As on a PC, Shift adds nothing to a key
// that has a Ctrl or Alt form, and a shifted cursor key is the cursor key.
// Ctrl-Alt (7, 8) has no PC code.

// The scan code of modifier m (2..6) of a key.
uint8_t Modified(const TPcKeyCodes& key, int m) {
  const uint8_t codes[] = {key.Shift, key.Alt, key.Alt, key.Ctrl, key.Ctrl};
  return codes[m - 2];
}

// F1-F12: ncurses' KEY_F(n) with the groups of twelve above; xterm's
// SS3 Final (F1-F4); VT220's and rxvt's CSI Number ~ with rxvt's $ (Shift),
// ^ (Ctrl) and @ (Ctrl-Shift); the Linux console's CSI [ Letter (F1-F5).
struct TFunctionKey {
  TPcKeyCodes Codes;
  char Final;  // 0: none
  int Number;
  char Linux;  // 0: none
};
constexpr TFunctionKey kFunctionKeys[] = {
    {PcFunctionKey(1), 'P', 11, 'A'}, {PcFunctionKey(2), 'Q', 12, 'B'},
    {PcFunctionKey(3), 'R', 13, 'C'}, {PcFunctionKey(4), 'S', 14, 'D'},
    {PcFunctionKey(5), 0, 15, 'E'},   {PcFunctionKey(6), 0, 17, 0},
    {PcFunctionKey(7), 0, 18, 0},     {PcFunctionKey(8), 0, 19, 0},
    {PcFunctionKey(9), 0, 20, 0},     {PcFunctionKey(10), 0, 21, 0},
    {PcFunctionKey(11), 0, 23, 0},    {PcFunctionKey(12), 0, 24, 0},
};
constexpr int kFunctionKeyCount = sizeof kFunctionKeys / sizeof kFunctionKeys[0];
constexpr int kHighestFunctionKey = 63;  // ncurses' last: Alt-Shift-F3

// Cursor and editing keys, the keypad's as well: ncurses' fixed codes;
// the terminfo capabilities of the modified forms, which ncurses numbers at
// run time (the stem "kUP": kUP5 is Ctrl-Up; the stem alone is Shift); the
// xterm forms CSI Final and SS3 Final (the two cursor-key modes) and
// CSI 1 ; m Final; the VT220 and rxvt forms of each Number; rxvt's CSI
// letter (Shift) and SS3 letter (Ctrl), Final in lower case; one more
// sequence of the plain key.
struct TCursorKey {
  TPcKeyCodes Codes;
  int Code, ShiftedCode, KeypadCode;  // 0: none
  const char* Capability;             // nullptr: none
  char Final;                         // 0: none
  int Numbers[2];                     // 0: none
  bool RxvtLetters;
  const char* Other;  // nullptr: none
};
constexpr TCursorKey kCursorKeys[] = {
    {kPcUp, KEY_UP, KEY_SR, 0, "kUP", 'A', {0, 0}, true, nullptr},
    {kPcDown, KEY_DOWN, KEY_SF, 0, "kDN", 'B', {0, 0}, true, nullptr},
    {kPcRight, KEY_RIGHT, KEY_SRIGHT, 0, "kRIT", 'C', {0, 0}, true, nullptr},
    {kPcLeft, KEY_LEFT, KEY_SLEFT, 0, "kLFT", 'D', {0, 0}, true, nullptr},
    // Home and End: VT220 Find (1) and Select (4), rxvt 7 and 8.
    {kPcHome, KEY_HOME, KEY_SHOME, KEY_A1, "kHOM", 'H', {1, 7}, false, nullptr},
    {kPcEnd, KEY_END, KEY_SEND, KEY_C1, "kEND", 'F', {4, 8}, false, nullptr},
    // The keypad's centre key; the Linux console sends CSI G.
    {kPcCentre, KEY_B2, 0, 0, nullptr, 'E', {0, 0}, false, "\033[G"},
    {kPcInsert, KEY_IC, KEY_SIC, 0, "kIC", 0, {2, 0}, false, nullptr},
    {kPcDelete, KEY_DC, KEY_SDC, 0, "kDC", 0, {3, 0}, false, nullptr},
    {kPcPageUp, KEY_PPAGE, KEY_SPREVIOUS, KEY_A3, "kPRV", 0, {5, 0}, false, nullptr},
    {kPcPageDown, KEY_NPAGE, KEY_SNEXT, KEY_C3, "kNXT", 0, {6, 0}, false, nullptr},
};

// The capability suffixes bound for each stem, and which form each is.
constexpr struct {
  const char* Suffix;
  int Modifier;  // as in CSI 1 ; m Final
} kCapabilityForms[] = {{"", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}};
constexpr int kFormCount = sizeof kCapabilityForms / sizeof kCapabilityForms[0];

// The run-time codes of the capability forms, key by key (0: unbound).
int gBoundCodes[sizeof kCursorKeys / sizeof kCursorKeys[0]][kFormCount] = {};

constexpr int Extended(int scanCode) {
  return kExtendedKey + scanCode;
}

// The scan code of KEY_F(n), 0 for none.
uint8_t FunctionKeyScanCode(int n) {
  if (n < 1 || n > kHighestFunctionKey) return 0;
  const TPcKeyCodes& key = kFunctionKeys[(n - 1) % kFunctionKeyCount].Codes;
  const uint8_t byGroup[] = {key.Plain, key.Shift, key.Ctrl, key.Ctrl, key.Alt, key.Alt};
  return byGroup[(n - 1) / kFunctionKeyCount];
}

}  // namespace

int DecodeKeyCode(int code) {
  if (code >= kSequenceKeyCode && code < kSequenceKeyCode + 256)
    return code == kSequenceKeyCode ? kIgnoredKey : Extended(code - kSequenceKeyCode);
  if (code == KEY_BACKSPACE) return 8;
  if (code == KEY_ENTER) return 13;
  if (code == KEY_BTAB) return Extended(kPcShiftTab);
  if (uint8_t scan = FunctionKeyScanCode(code - KEY_F(0)); scan != 0) return Extended(scan);
  for (const TCursorKey& key : kCursorKeys)
    if (code == key.Code || (code == key.ShiftedCode && code != 0) ||
        (code == key.KeypadCode && code != 0))
      return Extended(key.Codes.Plain);
  for (size_t k = 0; k < std::size(kCursorKeys); ++k)
    for (int form = 0; form < kFormCount; ++form)
      if (int bound = gBoundCodes[k][form]; bound > 0 && bound == code) {
        uint8_t scan = Modified(kCursorKeys[k].Codes, kCapabilityForms[form].Modifier);
        return scan != 0 ? Extended(scan) : kIgnoredKey;
      }
  return kIgnoredKey;
}

int DecodeCharacter(char32_t ch) {
  if (ch == 0) return Extended(kPcCtrlTwo);
  if (ch == 0x7F) return 8;
  int code = Cp852FromUnicode(ch);
  return code < 0 ? kIgnoredKey : code;
}

bool AddCharacterByte(TCharacterBytes& pending, unsigned char byte, char32_t& ch) {
  for (;;) {
    if (pending.Count == static_cast<int>(sizeof pending.Bytes)) pending.Count = 0;
    pending.Bytes[pending.Count++] = static_cast<char>(byte);
    std::mbstate_t state{};
    wchar_t wc = 0;
    size_t n = std::mbrtowc(&wc, pending.Bytes, static_cast<size_t>(pending.Count), &state);
    if (n == static_cast<size_t>(-2)) return false;  // more bytes to come
    int had = pending.Count;
    pending.Count = 0;
    if (n != static_cast<size_t>(-1)) {
      ch = static_cast<char32_t>(wc);
      return true;
    }
    if (had == 1) return false;  // the byte alone is no character
  }
}

int DecodeAltCharacter(char32_t ch) {
  if (ch == 0 || ch >= 0x80) return kIgnoredKey;
  int scanCode = PcAltScanCode(static_cast<char>(ch));
  return scanCode == 0 ? kIgnoredKey : Extended(scanCode);
}

void BindCapabilityKeys(int (*lookup)(const char* capability)) {
  for (size_t k = 0; k < std::size(kCursorKeys); ++k)
    for (int form = 0; form < kFormCount; ++form) {
      const char* stem = kCursorKeys[k].Capability;
      std::string name = stem ? std::string(stem) + kCapabilityForms[form].Suffix : "";
      gBoundCodes[k][form] = lookup && stem ? lookup(name.c_str()) : 0;
    }
}

void ForEachKnownSequence(void (*define)(const char* sequence, int code)) {
  auto give = [define](const std::string& sequence, uint8_t scanCode) {
    if (scanCode != 0) define(sequence.c_str(), kSequenceKeyCode + scanCode);
  };
  // CSI 1 ; m Final, and CSI Number ; m ~ with rxvt's suffixes.
  auto giveModified = [&give](const TPcKeyCodes& key, char final, int number) {
    std::string csi = "\033[" + (number != 0 ? std::to_string(number) : std::string("1"));
    std::string end = final != 0 ? std::string(1, final) : std::string("~");
    for (int m = 2; m <= 6; ++m) give(csi + ";" + std::to_string(m) + end, Modified(key, m));
    if (number != 0) {
      give(csi + "~", key.Plain);
      give(csi + "$", key.Shift);
      give(csi + "^", key.Ctrl);
      give(csi + "@", key.Ctrl);
    }
  };
  for (const TFunctionKey& key : kFunctionKeys) {
    if (key.Final != 0) {
      give(std::string("\033O") + key.Final, key.Codes.Plain);
      giveModified(key.Codes, key.Final, 0);
    }
    giveModified(key.Codes, 0, key.Number);
    if (key.Linux != 0) give(std::string("\033[[") + key.Linux, key.Codes.Plain);
  }
  for (const TCursorKey& key : kCursorKeys) {
    if (key.Final != 0) {
      give(std::string("\033[") + key.Final, key.Codes.Plain);
      give(std::string("\033O") + key.Final, key.Codes.Plain);
      giveModified(key.Codes, key.Final, 0);
    }
    for (int number : key.Numbers)
      if (number != 0) giveModified(key.Codes, 0, number);
    if (key.RxvtLetters) {
      char letter = static_cast<char>(key.Final - 'A' + 'a');
      give(std::string("\033[") + letter, key.Codes.Shift);
      give(std::string("\033O") + letter, key.Codes.Ctrl);
    }
    if (key.Other != nullptr) give(key.Other, key.Codes.Plain);
  }
  give("\033[Z", kPcShiftTab);
}

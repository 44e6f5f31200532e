#include "platform/terminal/terminal_keys.h"

#include <curses.h>

#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/console/console.h"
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

// The PC scan codes of one key (0: the PC has no such key).
struct TPcKey {
  uint8_t Plain, Shift, Ctrl, Alt;
};

// The scan code of modifier m (2..6) of a key.
uint8_t Modified(const TPcKey& key, int m) {
  const uint8_t codes[] = {key.Shift, key.Alt, key.Alt, key.Ctrl, key.Ctrl};
  return codes[m - 2];
}

// F1-F12: ncurses' KEY_F(n) with the groups of twelve above; xterm's
// SS3 Final (F1-F4); VT220's and rxvt's CSI Number ~ with rxvt's $ (Shift),
// ^ (Ctrl) and @ (Ctrl-Shift); the Linux console's CSI [ Letter (F1-F5).
struct TFunctionKey {
  TPcKey Codes;
  char Final;  // 0: none
  int Number;
  char Linux;  // 0: none
};
constexpr TFunctionKey kFunctionKeys[] = {
    {{59, 84, 94, 104}, 'P', 11, 'A'}, {{60, 85, 95, 105}, 'Q', 12, 'B'},
    {{61, 86, 96, 106}, 'R', 13, 'C'}, {{62, 87, 97, 107}, 'S', 14, 'D'},
    {{63, 88, 98, 108}, 0, 15, 'E'},   {{64, 89, 99, 109}, 0, 17, 0},
    {{65, 90, 100, 110}, 0, 18, 0},    {{66, 91, 101, 111}, 0, 19, 0},
    {{67, 92, 102, 112}, 0, 20, 0},    {{68, 93, 103, 113}, 0, 21, 0},
    {{133, 135, 137, 139}, 0, 23, 0},  {{134, 136, 138, 140}, 0, 24, 0},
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
  TPcKey Codes;
  int Code, ShiftedCode, KeypadCode;  // 0: none
  const char* Capability;             // nullptr: none
  char Final;                         // 0: none
  int Numbers[2];                     // 0: none
  bool RxvtLetters;
  const char* Other;  // nullptr: none
};
constexpr TCursorKey kCursorKeys[] = {
    {{72, 72, 141, 152}, KEY_UP, KEY_SR, 0, "kUP", 'A', {0, 0}, true, nullptr},
    {{80, 80, 145, 160}, KEY_DOWN, KEY_SF, 0, "kDN", 'B', {0, 0}, true, nullptr},
    {{77, 77, 116, 157}, KEY_RIGHT, KEY_SRIGHT, 0, "kRIT", 'C', {0, 0}, true, nullptr},
    {{75, 75, 115, 155}, KEY_LEFT, KEY_SLEFT, 0, "kLFT", 'D', {0, 0}, true, nullptr},
    // Home and End: VT220 Find (1) and Select (4), rxvt 7 and 8.
    {{71, 71, 119, 151}, KEY_HOME, KEY_SHOME, KEY_A1, "kHOM", 'H', {1, 7}, false, nullptr},
    {{79, 79, 117, 159}, KEY_END, KEY_SEND, KEY_C1, "kEND", 'F', {4, 8}, false, nullptr},
    // The keypad's centre key; the Linux console sends CSI G.
    {{76, 76, 0, 0}, KEY_B2, 0, 0, nullptr, 'E', {0, 0}, false, "\033[G"},
    {{82, 82, 146, 162}, KEY_IC, KEY_SIC, 0, "kIC", 0, {2, 0}, false, nullptr},
    {{83, 83, 147, 163}, KEY_DC, KEY_SDC, 0, "kDC", 0, {3, 0}, false, nullptr},
    {{73, 73, 132, 153}, KEY_PPAGE, KEY_SPREVIOUS, KEY_A3, "kPRV", 0, {5, 0}, false, nullptr},
    {{81, 81, 118, 161}, KEY_NPAGE, KEY_SNEXT, KEY_C3, "kNXT", 0, {6, 0}, false, nullptr},
};
constexpr int kBackTabScanCode = 15;  // Shift-Tab: KEY_BTAB, CSI Z

// The capability suffixes bound for each stem, and which form each is.
constexpr struct {
  const char* Suffix;
  int Modifier;  // as in CSI 1 ; m Final
} kCapabilityForms[] = {{"", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}};
constexpr int kFormCount = sizeof kCapabilityForms / sizeof kCapabilityForms[0];

// The run-time codes of the capability forms, key by key (0: unbound).
int gBoundCodes[sizeof kCursorKeys / sizeof kCursorKeys[0]][kFormCount] = {};

// Alt with a letter, digit, minus or equals: the scan code of the key, the
// keys of each keyboard row counted from the first one's code.
struct TAltRow {
  std::string_view Keys;
  uint8_t FirstScanCode;
};
constexpr TAltRow kAltRows[] = {
    {"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}, {"1234567890", 120}, {"-=", 130},
};

constexpr int Extended(int scanCode) {
  return kExtendedKey + scanCode;
}

// The scan code of KEY_F(n), 0 for none.
uint8_t FunctionKeyScanCode(int n) {
  if (n < 1 || n > kHighestFunctionKey) return 0;
  const TPcKey& key = kFunctionKeys[(n - 1) % kFunctionKeyCount].Codes;
  const uint8_t byGroup[] = {key.Plain, key.Shift, key.Ctrl, key.Ctrl, key.Alt, key.Alt};
  return byGroup[(n - 1) / kFunctionKeyCount];
}

}  // namespace

int DecodeKeyCode(int code) {
  if (code >= kSequenceKeyCode && code < kSequenceKeyCode + 256)
    return code == kSequenceKeyCode ? kIgnoredKey : Extended(code - kSequenceKeyCode);
  if (code == KEY_BACKSPACE) return 8;
  if (code == KEY_ENTER) return 13;
  if (code == KEY_BTAB) return Extended(kBackTabScanCode);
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
  if (ch == 0) return Extended(3);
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
  char key = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - ('a' - 'A') : ch);
  for (const TAltRow& row : kAltRows)
    if (size_t at = row.Keys.find(key); at != std::string_view::npos)
      return Extended(row.FirstScanCode + static_cast<int>(at));
  return kIgnoredKey;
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
  auto giveModified = [&give](const TPcKey& key, char final, int number) {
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
  give("\033[Z", kBackTabScanCode);
}

#include "platform/terminal_keys.h"

#include <curses.h>

#include <array>
#include <string_view>

#include "platform/console.h"
#include "platform/cp852.h"

namespace {

// One row of the key table: an ncurses key code, or (when Capability is set)
// the terminfo key capability whose run-time code stands for the key.
struct TKeyRow {
  int Code;
  const char* Capability;
  uint8_t ScanCode;
};

constexpr int F(int n) {
  return KEY_F(n);
}

// ---- The key table ----
// xterm's conventions, which tmux, libvterm and most emulators share:
// F13-F24 are Shift-F1..F12, F25-F36 Ctrl-, F37-F48 Ctrl-Shift-, F49-F60
// Alt-, F61-F63 Alt-Shift-; capability suffix 2 is Shift, 3 Alt, 4
// Alt-Shift, 5 Ctrl, 6 Ctrl-Shift. As on a PC, Shift adds nothing to a key
// that has a Ctrl or Alt form, and a shifted cursor key is the cursor key.
constexpr TKeyRow kKeyTable[] = {
    // Function keys: F1-F10 59-68, F11 133, F12 134.
    {F(1), nullptr, 59},
    {F(2), nullptr, 60},
    {F(3), nullptr, 61},
    {F(4), nullptr, 62},
    {F(5), nullptr, 63},
    {F(6), nullptr, 64},
    {F(7), nullptr, 65},
    {F(8), nullptr, 66},
    {F(9), nullptr, 67},
    {F(10), nullptr, 68},
    {F(11), nullptr, 133},
    {F(12), nullptr, 134},
    // Shift-F1..F12: 84-93, 135, 136.
    {F(13), nullptr, 84},
    {F(14), nullptr, 85},
    {F(15), nullptr, 86},
    {F(16), nullptr, 87},
    {F(17), nullptr, 88},
    {F(18), nullptr, 89},
    {F(19), nullptr, 90},
    {F(20), nullptr, 91},
    {F(21), nullptr, 92},
    {F(22), nullptr, 93},
    {F(23), nullptr, 135},
    {F(24), nullptr, 136},
    // Ctrl-F1..F12: 94-103, 137, 138 (Ctrl-Shift gives the same).
    {F(25), nullptr, 94},
    {F(26), nullptr, 95},
    {F(27), nullptr, 96},
    {F(28), nullptr, 97},
    {F(29), nullptr, 98},
    {F(30), nullptr, 99},
    {F(31), nullptr, 100},
    {F(32), nullptr, 101},
    {F(33), nullptr, 102},
    {F(34), nullptr, 103},
    {F(35), nullptr, 137},
    {F(36), nullptr, 138},
    {F(37), nullptr, 94},
    {F(38), nullptr, 95},
    {F(39), nullptr, 96},
    {F(40), nullptr, 97},
    {F(41), nullptr, 98},
    {F(42), nullptr, 99},
    {F(43), nullptr, 100},
    {F(44), nullptr, 101},
    {F(45), nullptr, 102},
    {F(46), nullptr, 103},
    {F(47), nullptr, 137},
    {F(48), nullptr, 138},
    // Alt-F1..F12: 104-113, 139, 140 (Alt-Shift-F1..F3 give the same).
    {F(49), nullptr, 104},
    {F(50), nullptr, 105},
    {F(51), nullptr, 106},
    {F(52), nullptr, 107},
    {F(53), nullptr, 108},
    {F(54), nullptr, 109},
    {F(55), nullptr, 110},
    {F(56), nullptr, 111},
    {F(57), nullptr, 112},
    {F(58), nullptr, 113},
    {F(59), nullptr, 139},
    {F(60), nullptr, 140},
    {F(61), nullptr, 104},
    {F(62), nullptr, 105},
    {F(63), nullptr, 106},

    // Cursor and editing keys, the keypad's as well.
    {KEY_HOME, nullptr, 71},
    {KEY_A1, nullptr, 71},
    {KEY_UP, nullptr, 72},
    {KEY_PPAGE, nullptr, 73},
    {KEY_A3, nullptr, 73},
    {KEY_LEFT, nullptr, 75},
    {KEY_B2, nullptr, 76},
    {KEY_RIGHT, nullptr, 77},
    {KEY_END, nullptr, 79},
    {KEY_C1, nullptr, 79},
    {KEY_DOWN, nullptr, 80},
    {KEY_NPAGE, nullptr, 81},
    {KEY_C3, nullptr, 81},
    {KEY_IC, nullptr, 82},
    {KEY_DC, nullptr, 83},
    {KEY_BTAB, nullptr, 15},
    // Shifted: the same keys.
    {KEY_SHOME, nullptr, 71},
    {KEY_SR, nullptr, 72},
    {KEY_SPREVIOUS, nullptr, 73},
    {KEY_SLEFT, nullptr, 75},
    {KEY_SRIGHT, nullptr, 77},
    {KEY_SEND, nullptr, 79},
    {KEY_SF, nullptr, 80},
    {KEY_SNEXT, nullptr, 81},
    {KEY_SIC, nullptr, 82},
    {KEY_SDC, nullptr, 83},

    // Ctrl: Left 115, Right 116, End 117, PgDn 118, Home 119, PgUp 132,
    // Up 141, Down 145, Ins 146, Del 147.
    {0, "kLFT5", 115},
    {0, "kRIT5", 116},
    {0, "kEND5", 117},
    {0, "kNXT5", 118},
    {0, "kHOM5", 119},
    {0, "kPRV5", 132},
    {0, "kUP5", 141},
    {0, "kDN5", 145},
    {0, "kIC5", 146},
    {0, "kDC5", 147},
    {0, "kLFT6", 115},
    {0, "kRIT6", 116},
    {0, "kEND6", 117},
    {0, "kNXT6", 118},
    {0, "kHOM6", 119},
    {0, "kPRV6", 132},
    {0, "kUP6", 141},
    {0, "kDN6", 145},
    {0, "kIC6", 146},
    {0, "kDC6", 147},
    // Alt: Home 151, Up 152, PgUp 153, Left 155, Right 157, End 159,
    // Down 160, PgDn 161, Ins 162, Del 163.
    {0, "kHOM3", 151},
    {0, "kUP3", 152},
    {0, "kPRV3", 153},
    {0, "kLFT3", 155},
    {0, "kRIT3", 157},
    {0, "kEND3", 159},
    {0, "kDN3", 160},
    {0, "kNXT3", 161},
    {0, "kIC3", 162},
    {0, "kDC3", 163},
    {0, "kHOM4", 151},
    {0, "kUP4", 152},
    {0, "kPRV4", 153},
    {0, "kLFT4", 155},
    {0, "kRIT4", 157},
    {0, "kEND4", 159},
    {0, "kDN4", 160},
    {0, "kNXT4", 161},
    {0, "kIC4", 162},
    {0, "kDC4", 163},
    // Shift-Up and Shift-Down under their extended names, where a terminal
    // has them instead of kri and kind.
    {0, "kUP", 72},
    {0, "kDN", 80},
};

constexpr size_t kCapabilityRows = [] {
  size_t n = 0;
  for (const TKeyRow& row : kKeyTable) n += row.Capability != nullptr;
  return n;
}();

// The run-time codes of the capability rows, in table order (0: unbound).
std::array<int, kCapabilityRows> gBoundCodes{};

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

}  // namespace

int DecodeKeyCode(int code) {
  if (code == KEY_BACKSPACE) return 8;
  if (code == KEY_ENTER) return 13;
  size_t bound = 0;
  for (const TKeyRow& row : kKeyTable) {
    if (row.Capability == nullptr) {
      if (row.Code == code) return Extended(row.ScanCode);
    } else {
      int boundCode = gBoundCodes[bound++];
      if (boundCode > 0 && boundCode == code) return Extended(row.ScanCode);
    }
  }
  return kIgnoredKey;
}

int DecodeCharacter(char32_t ch) {
  if (ch == 0) return Extended(3);
  if (ch == 0x7F) return 8;
  int code = Cp852FromUnicode(ch);
  return code < 0 ? kIgnoredKey : code;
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
  size_t bound = 0;
  for (const TKeyRow& row : kKeyTable)
    if (row.Capability != nullptr) gBoundCodes[bound++] = lookup ? lookup(row.Capability) : 0;
}

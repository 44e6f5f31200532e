#include "platform/terminal/terminal_keys.h"

#include <curses.h>

#include <array>
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/text/cp852.h"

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

// ---- Sequences terminals send ----
// terminfo knows one sequence per key, but terminals send others as well
// (tmux sends Home as ESC [ 1 ~ under TERM=xterm-256color, whose entry says
// ESC O H). These are the sequences of xterm, VT220, rxvt, the Linux console,
// screen and tmux, each added to what the terminal's entry knows.
//
// A row is either one literal sequence, or a key with the forms of its
// family: xterm's CSI Final and SS3 Final (the two cursor-key modes), and
// CSI 1 ; m Final with modifiers; VT220's CSI Number ~ and CSI Number ; m ~;
// rxvt's CSI Number $ (Shift), ^ (Ctrl) and @ (Ctrl-Shift). Modifier m is 2
// Shift, 3 Alt, 4 Alt-Shift, 5 Ctrl, 6 Ctrl-Shift; as on a PC, Shift adds
// nothing to a key that has a Ctrl or Alt form. Ctrl-Alt (7, 8) has no PC code.
struct TSequenceRow {
  const char* Literal;              // the row's one sequence, or nullptr for a key with forms
  char Final;                       // xterm forms (0: none)
  bool CsiFinal;                    // the CSI Final form too (F1-F4 have SS3 Final only)
  int Number;                       // VT220 and rxvt forms (0: none)
  uint8_t Plain, Shift, Ctrl, Alt;  // PC scan codes (0: no such key)
};

constexpr TSequenceRow kSequenceTable[] = {
    // Cursor keys: CSI A, SS3 A, CSI 1 ; 5 A ...
    {nullptr, 'A', true, 0, 72, 72, 141, 152},  // Up
    {nullptr, 'B', true, 0, 80, 80, 145, 160},  // Down
    {nullptr, 'C', true, 0, 77, 77, 116, 157},  // Right
    {nullptr, 'D', true, 0, 75, 75, 115, 155},  // Left
    // Home and End: xterm CSI H / SS3 H, VT220 Find (1) and Select (4).
    {nullptr, 'H', true, 1, 71, 71, 119, 151},
    {nullptr, 'F', true, 4, 79, 79, 117, 159},
    {nullptr, 'E', true, 0, 76, 76, 0, 0},  // the keypad's centre key
    // Editing keys.
    {nullptr, 0, false, 2, 82, 82, 146, 162},  // Insert
    {nullptr, 0, false, 3, 83, 83, 147, 163},  // Delete
    {nullptr, 0, false, 5, 73, 73, 132, 153},  // Page Up
    {nullptr, 0, false, 6, 81, 81, 118, 161},  // Page Down
    {nullptr, 0, false, 7, 71, 71, 119, 151},  // rxvt Home
    {nullptr, 0, false, 8, 79, 79, 117, 159},  // rxvt End
    // Function keys: F1-F4 as SS3 P..S (xterm) and CSI 11 ~ .. 14 ~ (rxvt),
    // F5 onwards as CSI 15 ~ .. 24 ~.
    {nullptr, 'P', false, 11, 59, 84, 94, 104},
    {nullptr, 'Q', false, 12, 60, 85, 95, 105},
    {nullptr, 'R', false, 13, 61, 86, 96, 106},
    {nullptr, 'S', false, 14, 62, 87, 97, 107},
    {nullptr, 0, false, 15, 63, 88, 98, 108},
    {nullptr, 0, false, 17, 64, 89, 99, 109},
    {nullptr, 0, false, 18, 65, 90, 100, 110},
    {nullptr, 0, false, 19, 66, 91, 101, 111},
    {nullptr, 0, false, 20, 67, 92, 102, 112},
    {nullptr, 0, false, 21, 68, 93, 103, 113},
    {nullptr, 0, false, 23, 133, 135, 137, 139},
    {nullptr, 0, false, 24, 134, 136, 138, 140},
    // The Linux console: F1-F5, and the keypad's centre key.
    {"\033[[A", 0, false, 0, 59, 0, 0, 0},
    {"\033[[B", 0, false, 0, 60, 0, 0, 0},
    {"\033[[C", 0, false, 0, 61, 0, 0, 0},
    {"\033[[D", 0, false, 0, 62, 0, 0, 0},
    {"\033[[E", 0, false, 0, 63, 0, 0, 0},
    {"\033[G", 0, false, 0, 76, 0, 0, 0},
    // rxvt: Shift with a cursor key (the cursor key), Ctrl with one.
    {"\033[a", 0, false, 0, 72, 0, 0, 0},
    {"\033[b", 0, false, 0, 80, 0, 0, 0},
    {"\033[c", 0, false, 0, 77, 0, 0, 0},
    {"\033[d", 0, false, 0, 75, 0, 0, 0},
    {"\033Oa", 0, false, 0, 141, 0, 0, 0},
    {"\033Ob", 0, false, 0, 145, 0, 0, 0},
    {"\033Oc", 0, false, 0, 116, 0, 0, 0},
    {"\033Od", 0, false, 0, 115, 0, 0, 0},
    // Shift-Tab.
    {"\033[Z", 0, false, 0, 15, 0, 0, 0},
};

constexpr int Extended(int scanCode) {
  return kExtendedKey + scanCode;
}

}  // namespace

int DecodeKeyCode(int code) {
  if (code >= kSequenceKeyCode && code < kSequenceKeyCode + 256)
    return code == kSequenceKeyCode ? kIgnoredKey : Extended(code - kSequenceKeyCode);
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
  size_t bound = 0;
  for (const TKeyRow& row : kKeyTable)
    if (row.Capability != nullptr) gBoundCodes[bound++] = lookup ? lookup(row.Capability) : 0;
}

void ForEachKnownSequence(void (*define)(const char* sequence, int code)) {
  auto give = [define](const std::string& sequence, uint8_t scanCode) {
    if (scanCode != 0) define(sequence.c_str(), kSequenceKeyCode + scanCode);
  };
  for (const TSequenceRow& row : kSequenceTable) {
    if (row.Literal != nullptr) {
      give(row.Literal, row.Plain);
      continue;
    }
    // The codes of modifiers 2 to 6 (Shift, Alt, Alt-Shift, Ctrl, Ctrl-Shift).
    const uint8_t modified[] = {row.Shift, row.Alt, row.Alt, row.Ctrl, row.Ctrl};
    if (row.Final != 0) {
      std::string final(1, row.Final);
      if (row.CsiFinal) give("\033[" + final, row.Plain);
      give("\033O" + final, row.Plain);
      for (int m = 2; m <= 6; ++m) give("\033[1;" + std::to_string(m) + final, modified[m - 2]);
    }
    if (row.Number != 0) {
      std::string csi = "\033[" + std::to_string(row.Number);
      give(csi + "~", row.Plain);
      for (int m = 2; m <= 6; ++m) give(csi + ";" + std::to_string(m) + "~", modified[m - 2]);
      give(csi + "$", row.Shift);
      give(csi + "^", row.Ctrl);
      give(csi + "@", row.Ctrl);
    }
  }
}

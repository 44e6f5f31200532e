#include "platform/terminal/terminal_keys.h"

#include <curses.h>

#include <array>
#include <cwchar>
#include <string>

#include "platform/console/console.h"
#include "platform/console/pc_keys.h"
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
    // Function keys.
    {F(1), nullptr, PcFunctionKey(1).Plain},
    {F(2), nullptr, PcFunctionKey(2).Plain},
    {F(3), nullptr, PcFunctionKey(3).Plain},
    {F(4), nullptr, PcFunctionKey(4).Plain},
    {F(5), nullptr, PcFunctionKey(5).Plain},
    {F(6), nullptr, PcFunctionKey(6).Plain},
    {F(7), nullptr, PcFunctionKey(7).Plain},
    {F(8), nullptr, PcFunctionKey(8).Plain},
    {F(9), nullptr, PcFunctionKey(9).Plain},
    {F(10), nullptr, PcFunctionKey(10).Plain},
    {F(11), nullptr, PcFunctionKey(11).Plain},
    {F(12), nullptr, PcFunctionKey(12).Plain},
    // Shift-F1..F12.
    {F(13), nullptr, PcFunctionKey(1).Shift},
    {F(14), nullptr, PcFunctionKey(2).Shift},
    {F(15), nullptr, PcFunctionKey(3).Shift},
    {F(16), nullptr, PcFunctionKey(4).Shift},
    {F(17), nullptr, PcFunctionKey(5).Shift},
    {F(18), nullptr, PcFunctionKey(6).Shift},
    {F(19), nullptr, PcFunctionKey(7).Shift},
    {F(20), nullptr, PcFunctionKey(8).Shift},
    {F(21), nullptr, PcFunctionKey(9).Shift},
    {F(22), nullptr, PcFunctionKey(10).Shift},
    {F(23), nullptr, PcFunctionKey(11).Shift},
    {F(24), nullptr, PcFunctionKey(12).Shift},
    // Ctrl-F1..F12 (Ctrl-Shift gives the same).
    {F(25), nullptr, PcFunctionKey(1).Ctrl},
    {F(26), nullptr, PcFunctionKey(2).Ctrl},
    {F(27), nullptr, PcFunctionKey(3).Ctrl},
    {F(28), nullptr, PcFunctionKey(4).Ctrl},
    {F(29), nullptr, PcFunctionKey(5).Ctrl},
    {F(30), nullptr, PcFunctionKey(6).Ctrl},
    {F(31), nullptr, PcFunctionKey(7).Ctrl},
    {F(32), nullptr, PcFunctionKey(8).Ctrl},
    {F(33), nullptr, PcFunctionKey(9).Ctrl},
    {F(34), nullptr, PcFunctionKey(10).Ctrl},
    {F(35), nullptr, PcFunctionKey(11).Ctrl},
    {F(36), nullptr, PcFunctionKey(12).Ctrl},
    {F(37), nullptr, PcFunctionKey(1).Ctrl},
    {F(38), nullptr, PcFunctionKey(2).Ctrl},
    {F(39), nullptr, PcFunctionKey(3).Ctrl},
    {F(40), nullptr, PcFunctionKey(4).Ctrl},
    {F(41), nullptr, PcFunctionKey(5).Ctrl},
    {F(42), nullptr, PcFunctionKey(6).Ctrl},
    {F(43), nullptr, PcFunctionKey(7).Ctrl},
    {F(44), nullptr, PcFunctionKey(8).Ctrl},
    {F(45), nullptr, PcFunctionKey(9).Ctrl},
    {F(46), nullptr, PcFunctionKey(10).Ctrl},
    {F(47), nullptr, PcFunctionKey(11).Ctrl},
    {F(48), nullptr, PcFunctionKey(12).Ctrl},
    // Alt-F1..F12 (Alt-Shift-F1..F3 give the same).
    {F(49), nullptr, PcFunctionKey(1).Alt},
    {F(50), nullptr, PcFunctionKey(2).Alt},
    {F(51), nullptr, PcFunctionKey(3).Alt},
    {F(52), nullptr, PcFunctionKey(4).Alt},
    {F(53), nullptr, PcFunctionKey(5).Alt},
    {F(54), nullptr, PcFunctionKey(6).Alt},
    {F(55), nullptr, PcFunctionKey(7).Alt},
    {F(56), nullptr, PcFunctionKey(8).Alt},
    {F(57), nullptr, PcFunctionKey(9).Alt},
    {F(58), nullptr, PcFunctionKey(10).Alt},
    {F(59), nullptr, PcFunctionKey(11).Alt},
    {F(60), nullptr, PcFunctionKey(12).Alt},
    {F(61), nullptr, PcFunctionKey(1).Alt},
    {F(62), nullptr, PcFunctionKey(2).Alt},
    {F(63), nullptr, PcFunctionKey(3).Alt},

    // Cursor and editing keys, the keypad's as well.
    {KEY_HOME, nullptr, kPcHome.Plain},
    {KEY_A1, nullptr, kPcHome.Plain},
    {KEY_UP, nullptr, kPcUp.Plain},
    {KEY_PPAGE, nullptr, kPcPageUp.Plain},
    {KEY_A3, nullptr, kPcPageUp.Plain},
    {KEY_LEFT, nullptr, kPcLeft.Plain},
    {KEY_B2, nullptr, kPcCentre.Plain},
    {KEY_RIGHT, nullptr, kPcRight.Plain},
    {KEY_END, nullptr, kPcEnd.Plain},
    {KEY_C1, nullptr, kPcEnd.Plain},
    {KEY_DOWN, nullptr, kPcDown.Plain},
    {KEY_NPAGE, nullptr, kPcPageDown.Plain},
    {KEY_C3, nullptr, kPcPageDown.Plain},
    {KEY_IC, nullptr, kPcInsert.Plain},
    {KEY_DC, nullptr, kPcDelete.Plain},
    {KEY_BTAB, nullptr, kPcShiftTab},
    // Shifted: the same keys.
    {KEY_SHOME, nullptr, kPcHome.Shift},
    {KEY_SR, nullptr, kPcUp.Shift},
    {KEY_SPREVIOUS, nullptr, kPcPageUp.Shift},
    {KEY_SLEFT, nullptr, kPcLeft.Shift},
    {KEY_SRIGHT, nullptr, kPcRight.Shift},
    {KEY_SEND, nullptr, kPcEnd.Shift},
    {KEY_SF, nullptr, kPcDown.Shift},
    {KEY_SNEXT, nullptr, kPcPageDown.Shift},
    {KEY_SIC, nullptr, kPcInsert.Shift},
    {KEY_SDC, nullptr, kPcDelete.Shift},

    // Ctrl (and Ctrl-Shift).
    {0, "kLFT5", kPcLeft.Ctrl},
    {0, "kRIT5", kPcRight.Ctrl},
    {0, "kEND5", kPcEnd.Ctrl},
    {0, "kNXT5", kPcPageDown.Ctrl},
    {0, "kHOM5", kPcHome.Ctrl},
    {0, "kPRV5", kPcPageUp.Ctrl},
    {0, "kUP5", kPcUp.Ctrl},
    {0, "kDN5", kPcDown.Ctrl},
    {0, "kIC5", kPcInsert.Ctrl},
    {0, "kDC5", kPcDelete.Ctrl},
    {0, "kLFT6", kPcLeft.Ctrl},
    {0, "kRIT6", kPcRight.Ctrl},
    {0, "kEND6", kPcEnd.Ctrl},
    {0, "kNXT6", kPcPageDown.Ctrl},
    {0, "kHOM6", kPcHome.Ctrl},
    {0, "kPRV6", kPcPageUp.Ctrl},
    {0, "kUP6", kPcUp.Ctrl},
    {0, "kDN6", kPcDown.Ctrl},
    {0, "kIC6", kPcInsert.Ctrl},
    {0, "kDC6", kPcDelete.Ctrl},
    // Alt (and Alt-Shift).
    {0, "kHOM3", kPcHome.Alt},
    {0, "kUP3", kPcUp.Alt},
    {0, "kPRV3", kPcPageUp.Alt},
    {0, "kLFT3", kPcLeft.Alt},
    {0, "kRIT3", kPcRight.Alt},
    {0, "kEND3", kPcEnd.Alt},
    {0, "kDN3", kPcDown.Alt},
    {0, "kNXT3", kPcPageDown.Alt},
    {0, "kIC3", kPcInsert.Alt},
    {0, "kDC3", kPcDelete.Alt},
    {0, "kHOM4", kPcHome.Alt},
    {0, "kUP4", kPcUp.Alt},
    {0, "kPRV4", kPcPageUp.Alt},
    {0, "kLFT4", kPcLeft.Alt},
    {0, "kRIT4", kPcRight.Alt},
    {0, "kEND4", kPcEnd.Alt},
    {0, "kDN4", kPcDown.Alt},
    {0, "kNXT4", kPcPageDown.Alt},
    {0, "kIC4", kPcInsert.Alt},
    {0, "kDC4", kPcDelete.Alt},
    // Shift-Up and Shift-Down under their extended names, where a terminal
    // has them instead of kri and kind.
    {0, "kUP", kPcUp.Shift},
    {0, "kDN", kPcDown.Shift},
};

constexpr size_t kCapabilityRows = [] {
  size_t n = 0;
  for (const TKeyRow& row : kKeyTable) n += row.Capability != nullptr;
  return n;
}();

// The run-time codes of the capability rows, in table order (0: unbound).
std::array<int, kCapabilityRows> gBoundCodes{};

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
  const char* Literal;  // the row's one sequence, or nullptr for a key with forms
  char Final;           // xterm forms (0: none)
  bool CsiFinal;        // the CSI Final form too (F1-F4 have SS3 Final only)
  int Number;           // VT220 and rxvt forms (0: none)
  TPcKeyCodes Codes;    // a literal sequence's code is Plain
};

// A literal sequence's key.
constexpr TPcKeyCodes Only(uint8_t scanCode) {
  return {scanCode, 0, 0, 0};
}

constexpr TSequenceRow kSequenceTable[] = {
    // Cursor keys: CSI A, SS3 A, CSI 1 ; 5 A ...
    {nullptr, 'A', true, 0, kPcUp},     // Up
    {nullptr, 'B', true, 0, kPcDown},   // Down
    {nullptr, 'C', true, 0, kPcRight},  // Right
    {nullptr, 'D', true, 0, kPcLeft},   // Left
    // Home and End: xterm CSI H / SS3 H, VT220 Find (1) and Select (4).
    {nullptr, 'H', true, 1, kPcHome},
    {nullptr, 'F', true, 4, kPcEnd},
    {nullptr, 'E', true, 0, kPcCentre},  // the keypad's centre key
    // Editing keys.
    {nullptr, 0, false, 2, kPcInsert},    // Insert
    {nullptr, 0, false, 3, kPcDelete},    // Delete
    {nullptr, 0, false, 5, kPcPageUp},    // Page Up
    {nullptr, 0, false, 6, kPcPageDown},  // Page Down
    {nullptr, 0, false, 7, kPcHome},      // rxvt Home
    {nullptr, 0, false, 8, kPcEnd},       // rxvt End
    // Function keys: F1-F4 as SS3 P..S (xterm) and CSI 11 ~ .. 14 ~ (rxvt),
    // F5 onwards as CSI 15 ~ .. 24 ~.
    {nullptr, 'P', false, 11, PcFunctionKey(1)},
    {nullptr, 'Q', false, 12, PcFunctionKey(2)},
    {nullptr, 'R', false, 13, PcFunctionKey(3)},
    {nullptr, 'S', false, 14, PcFunctionKey(4)},
    {nullptr, 0, false, 15, PcFunctionKey(5)},
    {nullptr, 0, false, 17, PcFunctionKey(6)},
    {nullptr, 0, false, 18, PcFunctionKey(7)},
    {nullptr, 0, false, 19, PcFunctionKey(8)},
    {nullptr, 0, false, 20, PcFunctionKey(9)},
    {nullptr, 0, false, 21, PcFunctionKey(10)},
    {nullptr, 0, false, 23, PcFunctionKey(11)},
    {nullptr, 0, false, 24, PcFunctionKey(12)},
    // The Linux console: F1-F5, and the keypad's centre key.
    {"\033[[A", 0, false, 0, Only(PcFunctionKey(1).Plain)},
    {"\033[[B", 0, false, 0, Only(PcFunctionKey(2).Plain)},
    {"\033[[C", 0, false, 0, Only(PcFunctionKey(3).Plain)},
    {"\033[[D", 0, false, 0, Only(PcFunctionKey(4).Plain)},
    {"\033[[E", 0, false, 0, Only(PcFunctionKey(5).Plain)},
    {"\033[G", 0, false, 0, Only(kPcCentre.Plain)},
    // rxvt: Shift with a cursor key (the cursor key), Ctrl with one.
    {"\033[a", 0, false, 0, Only(kPcUp.Shift)},
    {"\033[b", 0, false, 0, Only(kPcDown.Shift)},
    {"\033[c", 0, false, 0, Only(kPcRight.Shift)},
    {"\033[d", 0, false, 0, Only(kPcLeft.Shift)},
    {"\033Oa", 0, false, 0, Only(kPcUp.Ctrl)},
    {"\033Ob", 0, false, 0, Only(kPcDown.Ctrl)},
    {"\033Oc", 0, false, 0, Only(kPcRight.Ctrl)},
    {"\033Od", 0, false, 0, Only(kPcLeft.Ctrl)},
    // Shift-Tab.
    {"\033[Z", 0, false, 0, Only(kPcShiftTab)},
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
  int scanCode = PcAltScanCode(static_cast<char>(ch));
  return scanCode == 0 ? kIgnoredKey : Extended(scanCode);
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
      give(row.Literal, row.Codes.Plain);
      continue;
    }
    // The codes of modifiers 2 to 6 (Shift, Alt, Alt-Shift, Ctrl, Ctrl-Shift).
    const TPcKeyCodes& codes = row.Codes;
    const uint8_t modified[] = {codes.Shift, codes.Alt, codes.Alt, codes.Ctrl, codes.Ctrl};
    if (row.Final != 0) {
      std::string final(1, row.Final);
      if (row.CsiFinal) give("\033[" + final, codes.Plain);
      give("\033O" + final, codes.Plain);
      for (int m = 2; m <= 6; ++m) give("\033[1;" + std::to_string(m) + final, modified[m - 2]);
    }
    if (row.Number != 0) {
      std::string csi = "\033[" + std::to_string(row.Number);
      give(csi + "~", codes.Plain);
      for (int m = 2; m <= 6; ++m) give(csi + ";" + std::to_string(m) + "~", modified[m - 2]);
      give(csi + "$", codes.Shift);
      give(csi + "^", codes.Ctrl);
      give(csi + "@", codes.Ctrl);
    }
  }
}

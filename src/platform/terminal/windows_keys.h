// The keys of a Windows console as ReadConsoleInputW reports them (key
// records: virtual key code, character, the state of Shift, Ctrl and Alt),
// mapped onto the console's key codes: a character code 0..255 (code page
// 852), or kExtendedKey plus the PC scan code of a function, cursor or
// editing key (pc_keys.h), or kIgnoredKey. Plain code with Windows' numbers
// written out, so it is tested on every system.
#pragma once

#include <cstdint>

// One key record, as far as the mapping looks at it.
struct TWindowsKeyEvent {
  bool KeyDown = true;
  uint16_t VirtualKey = 0;   // Windows' VK_ code; 0 for a character typed by its code
  char16_t Char = 0;         // the UTF-16 unit it types, 0 for none
  uint32_t ControlKeys = 0;  // Windows' dwControlKeyState bits (below)
};

// dwControlKeyState bits.
inline constexpr uint32_t kWinRightAlt = 0x0001;
inline constexpr uint32_t kWinLeftAlt = 0x0002;
inline constexpr uint32_t kWinRightCtrl = 0x0004;
inline constexpr uint32_t kWinLeftCtrl = 0x0008;
inline constexpr uint32_t kWinShift = 0x0010;

// The key code of one record. A key's release gives nothing, except the
// character that Alt and the keypad's digits typed by its code, which
// arrives with Alt's release. As on a PC: Alt wins over Ctrl, Ctrl over
// Shift, for the keys that have those forms; AltGr (Ctrl with the right
// Alt) types its character; Shift-Tab and Ctrl-2 are extended keys;
// Backspace is 8 with or without Ctrl (as on Linux, where terminals send
// DEL); Esc is 27 whatever character comes with it.
int WindowsKeyCode(const TWindowsKeyEvent& event);

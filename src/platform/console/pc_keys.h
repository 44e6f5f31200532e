// The extended keys of a PC keyboard and their scan codes: what a console
// backend reads as kExtendedKey plus the scan code (the program then reads 0,
// then the code). Each backend maps its host's keys onto these; the codes
// live only here.
#pragma once

#include <cstdint>
#include <string_view>

// A key the program has no code for (a character code page 852 lacks, a
// key nothing is bound to): it is read and dropped.
inline constexpr int kIgnoredKey = -2;

// The scan codes of one key alone and with Shift, Ctrl or Alt (0: the PC has
// no such key). As on a PC, Shift adds nothing to a key that has a Ctrl or
// Alt form, and a shifted cursor key is the cursor key.
struct TPcKeyCodes {
  uint8_t Plain, Shift, Ctrl, Alt;
};

// ---- Cursor and editing keys ----
inline constexpr TPcKeyCodes kPcUp = {72, 72, 141, 152};
inline constexpr TPcKeyCodes kPcDown = {80, 80, 145, 160};
inline constexpr TPcKeyCodes kPcRight = {77, 77, 116, 157};
inline constexpr TPcKeyCodes kPcLeft = {75, 75, 115, 155};
inline constexpr TPcKeyCodes kPcHome = {71, 71, 119, 151};
inline constexpr TPcKeyCodes kPcEnd = {79, 79, 117, 159};
inline constexpr TPcKeyCodes kPcCentre = {76, 76, 0, 0};  // the keypad's 5 without Num Lock
inline constexpr TPcKeyCodes kPcInsert = {82, 82, 146, 162};
inline constexpr TPcKeyCodes kPcDelete = {83, 83, 147, 163};
inline constexpr TPcKeyCodes kPcPageUp = {73, 73, 132, 153};
inline constexpr TPcKeyCodes kPcPageDown = {81, 81, 118, 161};

// ---- Function keys ----
// F1-F10 59-68, F11 133, F12 134; Shift 84-93, 135, 136; Ctrl 94-103, 137,
// 138; Alt 104-113, 139, 140.
inline constexpr TPcKeyCodes kPcFunctionKeys[12] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
};
// F1..F12 by number.
constexpr const TPcKeyCodes& PcFunctionKey(int n) {
  return kPcFunctionKeys[n - 1];
}

// ---- Keys of their own ----
inline constexpr uint8_t kPcShiftTab = 15;
inline constexpr uint8_t kPcCtrlTwo = 3;  // Ctrl-2 (Ctrl-@): a NUL on a terminal

// ---- Alt with a letter, digit, minus or equals ----
// The scan code of the key: the keys of each keyboard row counted from the
// first one's code.
struct TPcAltRow {
  std::string_view Keys;
  uint8_t FirstScanCode;
};
inline constexpr TPcAltRow kPcAltRows[] = {
    {"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}, {"1234567890", 120}, {"-=", 130},
};
// The scan code of Alt with key (a letter of either case, a digit, '-' or
// '='), or 0 when Alt with it has none.
constexpr int PcAltScanCode(char key) {
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - ('a' - 'A'));
  for (const TPcAltRow& row : kPcAltRows)
    if (size_t at = row.Keys.find(key); at != std::string_view::npos)
      return row.FirstScanCode + static_cast<int>(at);
  return 0;
}

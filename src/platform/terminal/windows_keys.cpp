/*
 * Turns one console key record into one key code without calling Windows. WindowsKeyCode tries its
 * cases in order: releases, cursor and function keys, bare modifiers, the special extended keys,
 * Alt forms, and last the typed character through code page 852. The order matters, because the
 * first case that matches hides the record from those below it. Nothing is kept between calls, so
 * the record itself must carry the modifier state.
 */
#include "platform/terminal/windows_keys.h"

#include "platform/console/console.h"
#include "platform/console/pc_keys.h"
#include "platform/text/cp852.h"

namespace {

// Windows' virtual key codes the mapping looks at.
constexpr uint16_t kVkBack = 0x08, kVkTab = 0x09, kVkClear = 0x0C, kVkReturn = 0x0D;
constexpr uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkEscape = 0x1B;
constexpr uint16_t kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr uint16_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
constexpr uint16_t kVkInsert = 0x2D, kVkDelete = 0x2E, kVkTwo = 0x32, kVkF1 = 0x70;
constexpr uint16_t kVkOemPlus = 0xBB, kVkOemMinus = 0xBD;

struct TVirtualKey {
  uint16_t Code;
  TPcKeyCodes Keys;
};
constexpr TVirtualKey kCursorKeys[] = {
    {kVkUp, kPcUp},         {kVkDown, kPcDown},    {kVkRight, kPcRight},   {kVkLeft, kPcLeft},
    {kVkHome, kPcHome},     {kVkEnd, kPcEnd},      {kVkClear, kPcCentre},  {kVkInsert, kPcInsert},
    {kVkDelete, kPcDelete}, {kVkPrior, kPcPageUp}, {kVkNext, kPcPageDown},
};

// Scan code 0 in a key's table entry means it has no such form; the key is then ignored, not sent
// as a bare kExtendedKey.
int Extended(uint8_t scanCode) {
  return scanCode != 0 ? kExtendedKey + scanCode : kIgnoredKey;
}

// The PC form of a key with its Shift, Ctrl and Alt forms.
int Modified(const TPcKeyCodes& keys, uint32_t controlKeys) {
  // A held modifier decides alone: if that form is missing, the key is ignored and does not fall
  // back to its plain form.
  if (controlKeys & (kWinLeftAlt | kWinRightAlt)) return Extended(keys.Alt);
  if (controlKeys & (kWinLeftCtrl | kWinRightCtrl)) return Extended(keys.Ctrl);
  if (controlKeys & kWinShift) return Extended(keys.Shift);
  return Extended(keys.Plain);
}

// The character the key names for an Alt form: its character, or for a key
// that types none with Alt, its letter, digit, minus or equals sign.
char AltKeyCharacter(const TWindowsKeyEvent& e) {
  if (e.Char > 0 && e.Char < 0x80) return static_cast<char>(e.Char);
  if ((e.VirtualKey >= '0' && e.VirtualKey <= '9') || (e.VirtualKey >= 'A' && e.VirtualKey <= 'Z'))
    return static_cast<char>(e.VirtualKey);
  if (e.VirtualKey == kVkOemMinus) return '-';
  if (e.VirtualKey == kVkOemPlus) return '=';
  return 0;
}

int CharacterCode(char16_t ch) {
  if (ch == 0x7F) return 8;
  // For example, U+00E9 is found at index 0x82 and gives 130.
  int code = Cp852FromUnicode(ch);
  return code < 0 ? kIgnoredKey : code;
}

}  // namespace

int WindowsKeyCode(const TWindowsKeyEvent& e) {
  if (!e.KeyDown)
    return e.VirtualKey == kVkMenu && e.Char != 0 ? CharacterCode(e.Char) : kIgnoredKey;
  for (const TVirtualKey& key : kCursorKeys)
    if (e.VirtualKey == key.Code) return Modified(key.Keys, e.ControlKeys);
  // For example, virtual key 0x7A gives 0x7A - 0x70 + 1 = 11, so F11.
  if (e.VirtualKey >= kVkF1 && e.VirtualKey < kVkF1 + 12)
    return Modified(PcFunctionKey(e.VirtualKey - kVkF1 + 1), e.ControlKeys);
  if (e.VirtualKey == kVkShift || e.VirtualKey == kVkControl || e.VirtualKey == kVkMenu)
    return kIgnoredKey;
  bool alt = (e.ControlKeys & (kWinLeftAlt | kWinRightAlt)) != 0;
  bool ctrl = (e.ControlKeys & (kWinLeftCtrl | kWinRightCtrl)) != 0;
  // Windows reports AltGr as right Alt together with Ctrl; right Alt alone still counts as Alt.
  bool altGr = (e.ControlKeys & kWinRightAlt) && ctrl;
  if (e.VirtualKey == kVkTab && (e.ControlKeys & kWinShift) && !alt && !ctrl)
    return Extended(kPcShiftTab);
  if (e.VirtualKey == kVkTwo && ctrl && !alt) return Extended(kPcCtrlTwo);
  // With Alt, these four keys fall through and give what they give without it.
  if (alt && !altGr && e.VirtualKey != kVkEscape && e.VirtualKey != kVkReturn &&
      e.VirtualKey != kVkBack && e.VirtualKey != kVkTab) {
    int scanCode = PcAltScanCode(AltKeyCharacter(e));
    return scanCode != 0 ? Extended(static_cast<uint8_t>(scanCode)) : kIgnoredKey;
  }
  if (e.VirtualKey == kVkEscape) return 27;
  if (e.VirtualKey == kVkBack) return 8;
  // A surrogate is half of a character above U+FFFF, and code page 852 has none there.
  if (e.Char == 0 || (e.Char >= 0xD800 && e.Char <= 0xDFFF)) return kIgnoredKey;
  return CharacterCode(e.Char);
}

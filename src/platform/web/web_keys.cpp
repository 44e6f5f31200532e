#include "platform/web/web_keys.h"

#include "platform/console/console.h"
#include "platform/text/cp852.h"

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEsc = 27;

// The cursor and editing keys by their key names. With Num Lock off the
// keypad's keys have these names too; its centre key is "Clear".
struct TNamedKey {
  std::string_view Name;
  const TPcKeyCodes& Codes;
};
constexpr TNamedKey kNamedKeys[] = {
    {"ArrowUp", kPcUp},     {"ArrowDown", kPcDown},    {"ArrowRight", kPcRight},
    {"ArrowLeft", kPcLeft}, {"Home", kPcHome},         {"End", kPcEnd},
    {"Clear", kPcCentre},   {"Insert", kPcInsert},     {"Delete", kPcDelete},
    {"PageUp", kPcPageUp},  {"PageDown", kPcPageDown},
};

// F1..F12 from "F1".."F12"; nullptr for any other name.
const TPcKeyCodes* FunctionKey(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return nullptr;
  int n = 0;
  for (char c : key.substr(1)) {
    if (c < '0' || c > '9') return nullptr;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 12 && key[1] != '0' ? &PcFunctionKey(n) : nullptr;
}

const TPcKeyCodes* ExtendedKey(std::string_view key) {
  for (const TNamedKey& named : kNamedKeys)
    if (named.Name == key) return &named.Codes;
  return FunctionKey(key);
}

int Extended(int scanCode) {
  return scanCode == 0 ? kIgnoredKey : kExtendedKey + scanCode;
}

// The ASCII letter, digit, '-' or '=' of a physical key ("KeyQ", "Digit1",
// "Minus"), or 0: for Ctrl and Alt keys where the layout gives no ASCII
// character (a Cyrillic layout, macOS's Option characters).
char KeyOfCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return code[3];
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return code[5];
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return 0;
}

// The ASCII character a key value stands for, or 0 for a name or another
// character.
char AsciiOfKey(std::string_view key) {
  return key.size() == 1 && key[0] > ' ' && key[0] < 0x7F ? key[0] : 0;
}

// A key value that is a character, not a name: one ASCII character, or a
// text beginning with a byte above 0x7F (key names are ASCII words).
bool IsCharacter(std::string_view key) {
  return key.size() == 1 || (!key.empty() && static_cast<unsigned char>(key[0]) >= 0x80);
}

int CharacterKey(std::string_view key) {
  if (key.size() == 1) {
    unsigned char c = static_cast<unsigned char>(key[0]);
    return c >= ' ' && c < 0x7F ? c : kIgnoredKey;
  }
  TUtf8Char ch = DecodeUtf8Char(key);
  return ch.Length == static_cast<int>(key.size()) && ch.Byte >= 0x80 ? ch.Byte : kIgnoredKey;
}

// The ASCII character of a key value, or for a character beyond ASCII (a
// Cyrillic layout's letter, a macOS Option character) the one of its
// physical key; 0 for anything else.
char AsciiOrPhysical(std::string_view key, std::string_view code) {
  if (key == " ") return ' ';
  if (char c = AsciiOfKey(key)) return c;
  return IsCharacter(key) ? KeyOfCode(code) : 0;
}

// Ctrl with a letter: 1..26, Ctrl-C the break; Ctrl-Space and Ctrl-2 (Ctrl-@)
// as a terminal's NUL.
int CtrlKey(std::string_view key, std::string_view code) {
  char c = AsciiOrPhysical(key, code);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  if (c == 'C') return kWebBreak;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c == ' ' || c == '@' || c == '2') return Extended(kPcCtrlTwo);
  return kIgnoredKey;
}

// Alt with a letter, digit, '-' or '='.
int AltKey(std::string_view key, std::string_view code) {
  return Extended(PcAltScanCode(AsciiOrPhysical(key, code)));
}

}  // namespace

int DecodeWebKey(std::string_view key, std::string_view code, unsigned modifiers) {
  bool shift = modifiers & kWebShift;
  bool ctrl = modifiers & kWebCtrl;
  bool alt = modifiers & kWebAlt;
  // AltGr types characters; Windows reports it as Ctrl and Alt together.
  bool altGraph = (modifiers & kWebAltGraph) || (ctrl && alt);
  if (modifiers & kWebMeta) return kIgnoredKey;  // the system's and the browser's shortcuts
  if ((key == "Cancel" || code == "Pause") && ctrl) return kWebBreak;  // Ctrl-Break

  if (IsCharacter(key) && (altGraph || (!ctrl && !alt))) return CharacterKey(key);
  if (ctrl && alt) return kIgnoredKey;  // Ctrl-Alt with a key: no PC code

  if (const TPcKeyCodes* codes = ExtendedKey(key))
    return Extended(ctrl ? codes->Ctrl : alt ? codes->Alt : shift ? codes->Shift : codes->Plain);

  if (key == "Enter" || key == "Backspace" || key == "Escape" || key == "Tab") {
    if (alt) return kIgnoredKey;
    if (key == "Tab") return ctrl ? kIgnoredKey : shift ? Extended(kPcShiftTab) : kTab;
    return key == "Enter" ? kEnter : key == "Backspace" ? kBackspace : kEsc;
  }
  // Ctrl-Shift-V pastes, as in a terminal's window: the browser's.
  if (ctrl && shift && (AsciiOrPhysical(key, code) | 0x20) == 'v') return kIgnoredKey;
  if (ctrl) return CtrlKey(key, code);
  if (alt) return AltKey(key, code);
  return kIgnoredKey;  // a modifier alone, a dead key, a key of an input method ...
}

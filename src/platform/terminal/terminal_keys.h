// The keys of a PC keyboard as the host terminal reports them. A key read
// gives the console a character code 0..255 (code page 852), or kExtendedKey
// plus the PC scan code of a function, cursor or editing key. The decoding
// does no input or output, so it is tested without a terminal.
#pragma once

#include <cstdint>

#include "platform/console/pc_keys.h"

// A key code as ncurses reports it (the wide read returned KEY_CODE_YES).
int DecodeKeyCode(int code);

// A typed character (the wide read returned OK): control codes as they come
// (Enter 13 with the terminal's CR translation off, Tab 9, Esc 27,
// Ctrl-letters 1-26), DEL as Backspace 8, NUL as the PC's Ctrl-2 (0, then
// 3), anything else as its code page 852 code.
int DecodeCharacter(char32_t ch);

// The bytes of a typed character read so far, in the locale's encoding.
struct TCharacterBytes {
  char Bytes[8];
  int Count = 0;
};
// Adds one typed byte. True, with ch, when it completes a character. A byte
// sequence that is no character of the encoding (a stray 0xE1 under UTF-8,
// any byte above 0x7F under the C locale) is dropped; when it broke off only
// at this byte, the byte itself starts the next character.
bool AddCharacterByte(TCharacterBytes& pending, unsigned char byte, char32_t& ch);

// The character that came right after an Esc: the Alt form of that key
// (Alt-letters, Alt-digits, Alt-minus and Alt-equals), or kIgnoredKey when
// the pair is no Alt key (then Esc and the character are two keys).
int DecodeAltCharacter(char32_t ch);

// Cursor and editing keys with Ctrl or Alt have no fixed ncurses key code:
// ncurses numbers them when it reads the terminal description. lookup gives
// the key code of a terminfo key capability ("kLFT5": Ctrl-Left), or 0 when
// the terminal has no such key. Binds every such key of the table; a later
// call replaces the bindings.
void BindCapabilityKeys(int (*lookup)(const char* capability));

// The key codes of the sequences the adapter adds itself: kSequenceKeyCode
// plus the PC scan code, far above every code ncurses gives out.
inline constexpr int kSequenceKeyCode = 0x4000;

// Calls define with every sequence that common terminals (xterm in both
// cursor-key modes, VT220, rxvt, the Linux console, screen, tmux) send for a
// cursor, editing or function key, and the key code that DecodeKeyCode turns
// into the key's scan code.
void ForEachKnownSequence(void (*define)(const char* sequence, int code));

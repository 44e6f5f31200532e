/*
 * Plays back a queue of key codes, one for each read, and throws when it is empty.
 */
#include "platform/console/scripted_console.h"

#include "platform/process/signals.h"

TScriptedConsole& TScriptedConsole::Type(std::string_view keys) {
  // Unsigned, so that byte 0xFF becomes 255 and not -1, which is kNoKey.
  for (unsigned char c : keys) Keys.push_back(c);
  return *this;
}

TScriptedConsole& TScriptedConsole::Extended(int scanCode) {
  Keys.push_back(kExtendedKey + scanCode);
  return *this;
}

TScriptedConsole& TScriptedConsole::Break() {
  Keys.push_back(kBreak);
  return *this;
}

TScriptedConsole& TScriptedConsole::Ignored() {
  Keys.push_back(kIgnoredKey);
  return *this;
}

int TScriptedConsole::ReadKey(const TScreen&) {
  ++Reads;
  if (Keys.empty()) throw TScriptExhausted();
  int key = Keys.front();
  Keys.pop_front();
  // Only raises the flag; the console's CheckBreak acts on it.
  if (key == kBreak) {
    BreakPressed = 1;
    return kNoKey;
  }
  return key;
}

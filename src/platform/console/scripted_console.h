// A console backend fed with scripted keys and drawn nowhere: the dialogue
// and the phases run on it in tests and benchmarks.
#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>

#include "platform/console/console.h"

// Thrown when the program waits for a key the script does not have.
struct TScriptExhausted : std::runtime_error {
  TScriptExhausted()
      : std::runtime_error("the program waited for a key the script does not have") {}
};

struct TScriptedConsole : TConsoleBackend {
  static constexpr int kBreak = -2;  // script entry: the break key
  std::deque<int> Keys;
  int Reads = 0;  // key waits so far
  int Flushes = 0;

  // Code page 852 bytes, one key each.
  TScriptedConsole& Type(std::string_view keys);
  TScriptedConsole& Extended(int scanCode);
  TScriptedConsole& Break();

  int ReadKey(const TScreen& screen) override;
  void Flush(const TScreen&) override { ++Flushes; }
  void DiscardKeys() override { Keys.clear(); }
};

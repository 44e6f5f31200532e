// A console backend fed with scripted keys and drawn nowhere: the dialogue
// and the phases run on it in tests and benchmarks.
#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/pc_keys.h"

// Thrown when the program waits for a key the script does not have.
struct TScriptExhausted : std::runtime_error {
  TScriptExhausted()
      : std::runtime_error("the program waited for a key the script does not have") {}
};

struct TScriptedConsole : TConsoleBackend {
  // Script entry: the break key (not a key the backend could deliver).
  static constexpr int kBreak = -100;
  std::deque<int> Keys;
  int Reads = 0;  // key waits so far
  int Flushes = 0;

  // Code page 852 bytes, one key each.
  TScriptedConsole& Type(std::string_view keys);
  TScriptedConsole& Extended(int scanCode);
  TScriptedConsole& Break();
  // A key the program has no code for, which it reads and drops.
  TScriptedConsole& Ignored();

  int ReadKey(const TScreen& screen) override;
  void Flush(const TScreen&) override { ++Flushes; }
  void DiscardKeys() override { Keys.clear(); }
};

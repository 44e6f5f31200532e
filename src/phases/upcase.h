#pragma once

// Upper-cases a key code the way the yes/no questions do: only a..z change.
constexpr int UpCase(int key) {
  return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// The texts of the prompts the user answers by typing a line, as the screen
// shows them (the user's README names them too).
#pragma once

#include "platform/text/cp852.h"

inline constexpr auto kFileNamePrompt = Cp852("Adat file neve (*.dat):");
inline constexpr auto kBaseCountPrompt = Cp852("Elemszám:");
inline constexpr auto kQueryCountPrompt = Cp852("Lekérdezés-szám:");

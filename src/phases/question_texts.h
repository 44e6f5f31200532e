// The yes/no questions of the phases, answered by one key, as the screen
// shows them (the user's README names them too).
#pragma once

#include "platform/text/cp852.h"

// "I" seeds the pseudo-random source from the clock; any other key does not.
inline constexpr auto kRandomQuestion = Cp852("\"Teljesen\" véletlen adatgenerálás? (I/.) ");
// Asked until the key is I or N.
inline constexpr auto kMergeQuestion = Cp852("Egyesítsük a file-okat? (I/N):");

// The keys of the page: a keyboard event of the browser as the console's key
// codes, the same codes the terminal adapter gives for the same keys. The
// decoding does no input or output, so it is tested without a browser.
#pragma once

#include <string_view>

#include "platform/console/pc_keys.h"

// The modifiers of a keyboard event, as the page passes them.
inline constexpr unsigned kWebShift = 1;
inline constexpr unsigned kWebCtrl = 2;
inline constexpr unsigned kWebAlt = 4;
inline constexpr unsigned kWebMeta = 8;
inline constexpr unsigned kWebAltGraph = 16;  // AltGr held (where the browser tells it apart)

// Ctrl-C (and Ctrl-Break): the break, not a key.
inline constexpr int kWebBreak = -3;

// key: the event's key value, UTF-8 (a character, or a name such as
// "ArrowUp"); code: the physical key ("KeyA", "Numpad5"). Gives a character
// code (code page 852; characters it lacks are ignored), kExtendedKey plus a
// PC scan code, kWebBreak, or kIgnoredKey for a key the program does not
// take (it is left to the browser).
int DecodeWebKey(std::string_view key, std::string_view code, unsigned modifiers);

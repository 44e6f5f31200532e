#include "platform/console/cell_glyphs.h"

#include "platform/text/cp852.h"

namespace {

// The PC's glyphs of the control codes 0x00-0x1F, and of 0x7F.
constexpr char32_t kControlGlyphs[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};
constexpr char32_t kDeleteGlyph = U'⌂';

}  // namespace

char32_t DisplayCharacter(uint8_t byte) {
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == 0x7F) return kDeleteGlyph;
  return kCp852ToUnicode[byte];
}

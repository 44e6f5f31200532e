/*
 * Converts the whole text in one iconv call, with nullopt when the converter cannot be opened or
 * the conversion fails.
 */
#include "support/iconv_cp852.h"

#include <iconv.h>

std::optional<std::string> IconvFromCp852(const char* to, std::string_view bytes) {
  iconv_t cd = iconv_open(to, "CP852");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Room for growth: 3 bytes get 32, where UTF-32LE needs 12.
  std::string in(bytes), out(bytes.size() * 8 + 8, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

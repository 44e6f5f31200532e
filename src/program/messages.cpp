#include "program/messages.h"

#include <cstdarg>

void TellUser(FILE* err, const char* format, ...) {
  std::fputs("tablagen: ", err);
  va_list args;
  va_start(args, format);
  std::vfprintf(err, format, args);
  va_end(args);
  std::fputc('\n', err);
  std::fflush(err);
}

#include "program/messages.h"

#include <cstdarg>

#include "platform/process/user_text.h"

void TellUser(FILE* err, const char* format, ...) {
  PutText(err, "tablagen: ");
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // The text is put as one piece where it fits here (a console takes it so);
  // a longer one goes through the stream as it is formatted.
  char text[1024];
  int n = std::vsnprintf(text, sizeof text, format, args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof text)
    PutText(err, std::string_view(text, static_cast<size_t>(n)));
  else
    std::vfprintf(err, format, again);
  va_end(again);
  va_end(args);
  PutText(err, "\n");
  std::fflush(err);
}

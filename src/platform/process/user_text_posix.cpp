#include "platform/process/user_text.h"

// A reader that went away raises SIGPIPE here, which the run's catch takes.
bool PutText(FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

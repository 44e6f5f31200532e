/*
 * Collects output in open_memstream buffers; a null File makes Close give an empty text, which
 * lets the destructor follow Finish.
 */
#include "support/captured_streams.h"

#include <cstdlib>

void TCapturedStreams::TStream::Open() {
  File = open_memstream(&Bytes, &Size);
}

std::string TCapturedStreams::TStream::Close() {
  if (File == nullptr) return {};
  // Bytes and Size are final only after fclose, so the copy waits for it.
  std::fclose(File);
  File = nullptr;
  std::string text(Bytes, Size);
  std::free(Bytes);
  Bytes = nullptr;
  return text;
}

TCapturedStreams::TCapturedStreams() {
  Out_.Open();
  Err_.Open();
}

TCapturedStreams::~TCapturedStreams() {
  Out_.Close();
  Err_.Close();
}

void TCapturedStreams::Finish(std::string& out, std::string& err) {
  out = Out_.Close();
  err = Err_.Close();
}

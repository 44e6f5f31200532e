/*
 * Holds one process-wide flag, false until noted, that makes WriteReport skip standard output.
 */
#include "platform/process/report_output.h"

namespace {

bool gStandardOutputClosed = false;

}  // namespace

void NoteStandardOutputClosedAtStart() {
  gStandardOutputClosed = true;
}

bool StandardOutputClosedAtStart() {
  return gStandardOutputClosed;
}

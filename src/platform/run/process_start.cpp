/*
 * Opens the standard streams first, then makes a failed `new` end in RunError, which never returns
 * to retry.
 */
#include "platform/run/process_start.h"

#include <new>

#include "platform/process/io_result.h"
#include "platform/run/stop.h"

namespace {

void OnOutOfMemory() {
  SetIOFailure(kErrOutOfMemory, {}, TIOOperation::Allocating);
  RunError(kErrOutOfMemory, __FILE__, __LINE__);
}

}  // namespace

void PrepareProcess() {
  PrepareHostProcess();
  std::set_new_handler(OnOutOfMemory);
}

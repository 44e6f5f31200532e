/*
 * Holds the one pending error code and the record of where it arose. SetIOFailure fills both, a
 * later failure replacing an earlier one; IOResult takes the code but leaves the record for a
 * message.
 */
#include "platform/process/io_result.h"

#include <cstring>
#include <iterator>

int InOutRes = 0;
TIOFailure IOFailure;

const char* IOOperationName(TIOOperation operation) {
  // In the order of TIOOperation.
  static constexpr const char* kNames[] = {
      "",        "opening",  "creating",  "reading",           "writing",
      "closing", "removing", "replacing", "allocating memory",
  };
  // Ties the table's length to Allocating as the last operation; one added after it must move this
  // bound too.
  static_assert(std::size(kNames) == static_cast<size_t>(TIOOperation::Allocating) + 1);
  return kNames[static_cast<size_t>(operation)];
}

void SetIOFailure(int code, std::string_view name, TIOOperation operation, int hostError) {
  if (code == 0) return;
  InOutRes = code;
  size_t n =
      name.size() < static_cast<size_t>(TIOFailure::kNameMax) ? name.size() : TIOFailure::kNameMax;
  // An empty view may hold a null pointer, which memcpy must not get.
  if (n > 0) std::memcpy(IOFailure.Name, name.data(), n);
  IOFailure.Name[n] = '\0';
  IOFailure.NameLen = static_cast<int>(n);
  IOFailure.Operation = operation;
  IOFailure.HostError = hostError;
}

int IOResult() {
  int code = InOutRes;
  InOutRes = 0;
  return code;
}

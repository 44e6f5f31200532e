// Windows' system error codes as the run-time error codes the program reports.
#include "platform/process/windows_errors.h"

#include <gtest/gtest.h>

#include "platform/process/io_result.h"

namespace {

TEST(WindowsErrors, TheTable) {
  const struct {
    uint32_t Error;
    int Code;
  } table[] = {
      {0, 0},
      {2, kErrFileNotFound},
      {3, kErrPathNotFound},
      {4, kErrTooManyOpenFiles},
      {5, kErrAccessDenied},
      {32, kErrAccessDenied},  // a sharing violation
      {33, kErrAccessDenied},  // a lock violation
      {8, kErrOutOfMemory},
      {14, kErrOutOfMemory},
      {39, kErrDiskWrite},
      {112, kErrDiskWrite},
      {1295, kErrDiskWrite},  // the quota, as EDQUOT on Linux
      {223, kErrDiskWrite},   // the file too large, as EFBIG on Linux
      {206, kErrPathNotFound},
      {123, kErrAccessDenied},  // an invalid name: any other refusal
      {80, kErrAccessDenied},   // exists: as EEXIST on Linux
      {183, kErrAccessDenied},
      {6, kErrAccessDenied},
      {1117, kErrAccessDenied},  // an I/O device error
  };
  for (const auto& row : table)
    EXPECT_EQ(IOErrorFromWindowsError(row.Error), row.Code) << row.Error;
}

TEST(WindowsErrors, AReaderGoneIsABrokenPipe) {
  for (uint32_t error : {109u, 232u, 233u}) EXPECT_TRUE(IsWindowsBrokenPipeError(error)) << error;
  for (uint32_t error : {0u, 5u, 6u, 112u}) EXPECT_FALSE(IsWindowsBrokenPipeError(error)) << error;
}

TEST(WindowsErrors, ExistsIsEitherOfTwo) {
  EXPECT_TRUE(IsWindowsExistsError(80));
  EXPECT_TRUE(IsWindowsExistsError(183));
  EXPECT_FALSE(IsWindowsExistsError(5));
  EXPECT_FALSE(IsWindowsExistsError(2));
}

}  // namespace

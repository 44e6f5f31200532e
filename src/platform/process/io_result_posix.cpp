/*
 * Folds the errno values into the program's few error codes. Those not listed become access
 * denied, so a nonzero error never turns into 0, which would read as success.
 */
#include <cerrno>
#include <cstring>

#include "platform/process/io_result.h"

int IOErrorFromHostError(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kErrPathNotFound;
    case EMFILE:
    case ENFILE:
      return kErrTooManyOpenFiles;
    // The disk full, the file size limit and the quota share the code of a short write.
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kErrDiskWrite;
    default:  // EACCES, EPERM, EROFS, EEXIST, EISDIR, EBUSY, EIO ...
      return kErrAccessDenied;
  }
}

const char* HostErrorText(int err) {
  return std::strerror(err);
}

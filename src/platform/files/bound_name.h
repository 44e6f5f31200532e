// What text and record files share about their names: the name a file is
// bound to, its host form, opening it on the host, and a failure that names
// it.
#pragma once

#include <string>
#include <string_view>

#include "platform/process/io_result.h"

// The name a file is bound to: the first kMax code page 852 bytes of what
// was given, or a host name taken as it is.
struct TBoundName {
  static constexpr int kMax = 79;
  char Bytes[kMax + 1] = {};  // NUL-terminated
  int Len = 0;
  // When not empty, the host's name itself, of any length and any
  // characters (a file named on the command line, not typed at a prompt);
  // Bytes are then empty.
  std::string Host;
};

void BindName(TBoundName& name, std::string_view text);
// Binds the name to a host name as it is: nothing cut, nothing translated.
void BindHostName(TBoundName& name, std::string_view host);
// The host's name of the bound file: its UTF-8 form.
std::string HostName(const TBoundName& name);
// False for a name the host cannot have: one holding a NUL byte, which the
// host would read as a shorter name (the open fails with path not found).
bool HostCanName(const std::string& host);

// Makes code the pending error, kept with the file's name, the operation and
// the host's error (0 where it gave none).
void FailOn(const TBoundName& name, int code, TIOOperation operation, int hostError = 0);
// The same with the host's error of the call that just failed, and the code
// it gives.
void FailOnHostError(const TBoundName& name, TIOOperation operation);

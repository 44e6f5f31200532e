// Child processes for tests whose runs end the process (the program's stops
// call _exit) or change it for good (a mount namespace, a size limit).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

struct TChildEnd {
  bool Exited = false;
  int Code = -1;     // exit code when it exited
  int Signal = 0;    // the signal that ended it otherwise
  std::string Out;   // what it wrote on standard output
  std::string Note;  // what it wrote on its note pipe
};

// Waits for the child (again after a signal) and tells how it ended.
TChildEnd WaitChild(pid_t pid);
// Runs body in a child process with standard output captured; body may leave
// a note on the descriptor it gets. A body that returns ends the child with 0.
TChildEnd RunChild(const std::function<void(int noteFd)>& body);

/*
 * Forks a child with two pipes, reads both to their end, then reaps it and decodes the wait
 * status.
 */
#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "support/descriptors.h"

TChildEnd WaitChild(pid_t pid) {
  TChildEnd end;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.Exited = WIFEXITED(status);
  if (end.Exited) end.Code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.Signal = WTERMSIG(status);
  return end;
}

TChildEnd RunChild(const std::function<void(int noteFd)>& body) {
  int out[2], note[2];
  if (pipe(out) != 0 || pipe(note) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    close(note[0]);
    body(note[1]);
    // _exit flushes no stdio buffers: text copied from the parent is not written twice.
    _exit(0);
  }
  // The parent must drop its own write ends, or ReadAll would never see the end of input.
  close(out[1]);
  close(note[1]);
  std::string stdoutText = ReadAll(out[0]);
  std::string noteText = ReadAll(note[0]);
  close(out[0]);
  close(note[0]);
  TChildEnd end = WaitChild(pid);
  end.Out = stdoutText;
  end.Note = noteText;
  return end;
}

// Reading and writing whole texts through file descriptors, for tests that
// talk to child processes through pipes.
#pragma once

#include <string>
#include <string_view>

// Everything up to the end of the input (again after a signal).
std::string ReadAll(int fd);
// All of text, unless a write fails.
void WriteAll(int fd, std::string_view text);

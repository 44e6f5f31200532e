// Reading whole texts through file descriptors, for tests that talk to child
// processes through pipes (writing goes through the program's own WriteAll).
#pragma once

#include <string>

// Everything up to the end of the input (again after a signal).
std::string ReadAll(int fd);

// The program's arguments as the host gives them.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, each in UTF-8. On Linux they are
// argv's bytes as given, whatever they hold; a host whose command line is
// not made of bytes (Windows, UTF-16) converts it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

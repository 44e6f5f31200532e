#pragma once

#include <string>

// True when text is "Runtime error NNN at XXXX:YYYY." and CR LF for this
// code, with four upper-case hexadecimal digits on each side of the colon.
bool IsRunErrorReport(const std::string& text, int code);

#pragma once

#include <string>
#include <string_view>

// True when line is "Runtime error NNN at XXXX:YYYY." for this code, with
// four upper-case hexadecimal digits on each side of the colon (as a screen
// row shows it, without a line end).
bool IsRunErrorReportLine(std::string_view line, int code);
// The same followed by CR LF, as the program writes it to standard output.
bool IsRunErrorReport(const std::string& text, int code);

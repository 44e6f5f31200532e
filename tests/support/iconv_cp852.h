// The C library's own CP852 converter, as the yardstick for the program's
// code page table and every text written with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Code page 852 bytes converted by iconv into the encoding `to` ("UTF-8",
// "UTF-32LE", "ASCII//TRANSLIT" ...); nothing when iconv refuses them.
std::optional<std::string> IconvFromCp852(const char* to, std::string_view bytes);

// The files of a run from the fixed start (no fully random data) with five
// elements and four queries, as the program writes them: code page 852
// bytes, every line ended by CR LF.
#pragma once

#include <string>

#include "platform/text/cp852.h"

inline constexpr auto kBaseOfFive = Cp852(
    "5\r\n"
    "Nagy László\r\nBalázs utca 68\r\n1313404\r\n"
    "Major Éva\r\nLajos utca 78\r\n3368731\r\n"
    "Bukovszky Sándor\r\nBorsos krt. 15\r\n8827948\r\n"
    "Malgot Ágnes\r\nErika ut 60\r\n2076775\r\n"
    "Altai Antalné\r\nÁkos utca 68\r\n6207485\r\n");

inline constexpr auto kFourQueries = Cp852(
    "4\r\n"
    "Nagy László\r\nBukovszky Sándor\r\nAltai Antalné\r\nNagy Ákos\r\n");

static_assert(kBaseOfFive.View().size() == 193, "16 lines with their CR LF");

inline std::string BaseOfFive() {
  return std::string(kBaseOfFive.View());
}
inline std::string FourQueries() {
  return std::string(kFourQueries.View());
}
// The merged file: the base data, then the queries, nothing between.
inline std::string MergedOfFiveAndFour() {
  return BaseOfFive() + FourQueries();
}

// The constant word tables every generated name and address is made of, in
// code page 852. Indices start at 1 as the generator counts them; entry 0 of
// each 1-based table is empty and never drawn. Repeated entries are meant:
// they make those words more likely.
#pragma once

#include <array>

#include "platform/text/string40.h"

inline constexpr int kSurnameCount = 55;
inline constexpr int kFirstNameCount = 58;
// FirstNames 1..20 are women's names, 21..58 men's.
inline constexpr int kWomensFirstNameCount = 20;
inline constexpr int kStreetCount = kSurnameCount + kFirstNameCount;  // 113
inline constexpr int kStreetKindCount = 5;

// Surnames[1..55].
extern const std::array<String40, kSurnameCount + 1> Surnames;
// FirstNames[1..58]: women's names first, then men's.
extern const std::array<String40, kFirstNameCount + 1> FirstNames;
// Streets[1..113]: Surnames 1..55 followed by FirstNames 1..58, as streets are
// named after people.
extern const std::array<String40, kStreetCount + 1> Streets;
// StreetKinds[0..4]: this one counts from 0.
extern const std::array<String40, kStreetKindCount> StreetKinds;

#pragma once

// The key check's scratch file, created and removed in the current folder.
inline constexpr char kWorkFileName[] = "_munka_.dat";

// The second phase: lists every distinct key of the base file with its count; true when a key
// repeats.
bool CheckKeyRepetition();

#pragma once

// A line of the key check's listing: the key right-aligned in this many columns, the separator,
// then its count.
inline constexpr int kKeyCheckKeyWidth = 40;
inline constexpr char kKeyCheckCountSeparator[] = ": ";

// The second phase: lists every distinct key of the base file with its count; true when a key
// repeats.
bool CheckKeyRepetition();
// Its work: reads the keys of Run.BaseFile (bound, closed) into the scratch file Run.WorkFile,
// counts them, tells each distinct key with its count to the run's watch (the dialogue lists
// it), removes the scratch file; true when a key repeats.
bool CheckBaseKeys();

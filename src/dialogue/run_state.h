// The run state: lives for the whole run and is shared by the phases.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/text_file.h"

// File names as typed (code page 852, without ".dat") and their text files.
extern std::string BaseFileName;
extern TTextFile BaseFile;
extern std::string QueryFileName;
extern TTextFile QueryFile;
extern int32_t ElementCount;  // N
extern int32_t QueryCount;    // M
extern bool KeysRepeat;       // the answer of the key repetition check

// Back to the state at program start (for tests and benchmarks).
void ResetRunState();

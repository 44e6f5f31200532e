// The prompts the phases share: a new data file, a positive count, and the
// two parameter screens built from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "platform/process/io_result.h"

// Asks until a name is typed whose file (the name followed by ".dat") does
// not exist and can be created; refusals are written below the prompt. Leaves
// name as typed and file created empty and open for writing (CreateDataFile).
// The key check's scratch file is refused in any spelling.
void AskDataFileName(std::string& name, TTextFile& file);
// Writes prompt and reads a number until it is greater than 0. The write is
// tested, so a number that did not parse ends the run at the next prompt;
// the test is located at the caller's statement.
int32_t AskCount(std::string_view prompt, TSite caller = {});

// The base data screen: Run.BaseFileName, Run.BaseFile and Run.ElementCount.
void AskBaseParameters();
// The query screen: Run.QueryFileName, Run.QueryFile and Run.QueryCount.
void AskQueryParameters();

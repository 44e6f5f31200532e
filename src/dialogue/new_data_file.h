// A new data file: the name as typed followed by ".dat", created only when
// nothing of that name exists. The file-name prompt asks until one is
// created; a scripted run makes its files with the same check.
#pragma once

#include <string>

#include "platform/files/text_file.h"

// The file of a data file name as typed: the name followed by ".dat".
std::string DataFileName(const std::string& name);

enum class TNewDataFile {
  Created,       // the file exists now, empty and open for writing
  Exists,        // a file of that name opens for reading: it is left unchanged
  ScratchName,   // the key check's scratch file, in any spelling
  NotCreatable,  // the create failed (invalid name, no folder, read-only, full, ...)
};
struct TNewDataFileResult {
  TNewDataFile Outcome = TNewDataFile::NotCreatable;
  int HostError = 0;  // the host's reason for NotCreatable, where it gave one
};
// Creates the file bound to f exclusively, unless its name is refused. No
// error is left pending. A file of the run record is given back at a stop
// from then on (its held blocks written out, its reserved space given back).
TNewDataFileResult CreateDataFile(TTextFile& f);

/*
 * Creates a data file only after opening it for reading has failed, so an existing file is kept.
 */
#include "dialogue/new_data_file.h"

#include "platform/files/file_names.h"
#include "platform/process/io_result.h"
#include "platform/run/run.h"

std::string DataFileName(const std::string& name) {
  return name + ".dat";
}

TNewDataFileResult CreateDataFile(TTextFile& f) {
  if (NamesTheScratchFile(HostFileName(f))) return {TNewDataFile::ScratchName, 0};
  Reset(f);
  if (IOResult() == 0) {
    Close(f);
    // Takes a possible close error, so none stays pending for a later check.
    IOResult();
    return {TNewDataFile::Exists, 0};
  }
  CreateNew(f);
  if (IOResult() != 0) return {TNewDataFile::NotCreatable, IOFailure.HostError};
  GiveBackAtStop(f);
  return {TNewDataFile::Created, 0};
}

#pragma once

#include "platform/files/text_file.h"

// The last phase: on request, writes Run.MergedFile, holding the base file followed by the query
// file.
void MergeFiles();
// Its work: copies the base file, then the query file (both named by the run record) into
// mergedFile (created, open for writing), and closes it.
void WriteMergedFile(TTextFile& mergedFile);

#pragma once

// The last phase: on request, writes a file holding the base file followed by the query file.
void MergeFiles();

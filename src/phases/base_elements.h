// Reading the base data file back, element by element, as the key check, the
// queries and the answers read it: from its start, its first line (the count)
// skipped, then three lines an element, each its first 40 characters followed
// by the skip to the next line, until the end. The count on the first line is
// not used; a trailing group of one or two lines still makes an element, its
// missing lines reading as empty texts.
#pragma once

#include "generator/record_generator.h"
#include "platform/run/stop.h"

// Opens BaseFile (bound to its name) for reading from its start and skips
// its first line.
void OpenBaseElements(TSite caller = {});
// True while an element is left: the base file is not at its end.
bool BaseElementLeft(TSite caller = {});
// Reads the next element's three lines.
TElem ReadBaseElement(TSite caller = {});
// Reads the next element's name (its key) and skips its other two lines.
String40 ReadBaseKey(TSite caller = {});
// Skips the next element's three lines.
void SkipBaseElement(TSite caller = {});

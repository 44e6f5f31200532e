// What --answers-of and --grade share about the files they read, which the
// program did not write: one way to read them (TReadAs), one idea of a file
// that cannot be read, and the warnings of what the reads found.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "phases/answers.h"
#include "platform/files/text_file.h"
#include "platform/run/run.h"
#include "platform/run/stop.h"

// How such a command tells a stop: a file that cannot be opened or read, or
// that is not text, by its name and the reason ("tablagen: NAME: cannot be
// read: ..."), ending with unreadable; any other failure (memory running
// out) as a command tells it.
int TellForeignFileStop(TStopKind kind, int code, std::string_view report, int unreadable);

// Begins the run of such a command from start (a command's start, its
// Report and streams set): the base and query files by their names, in
// encoding, read as files the program did not write.
void BeginForeignFilesRun(TRunStart start, const std::string& base, const std::string& queries,
                          TFileEncoding encoding);

// Whether all that was written to out got out: flushed without an error, to a
// standard output that was open when the program started.
bool OutputWritten(FILE* out);

// The warnings about what the reads of the base and query files found, on
// the run's error stream, each naming the file and the first line: a line
// feed that is part of its line, a field the answers write escaped, bytes
// that are not UTF-8 or a character code page 852 lacks (once per file).
void WarnOfWhatTheReadsFound(const TAnswers& answers);

// "K of M query keys are in the base data", without a line end, into text;
// returns its length.
inline constexpr size_t kKeysFoundLineMax = 64;
size_t KeysFoundLine(const TAnswers& answers, char (&text)[kKeysFoundLineMax]);

// What the process puts right before anything else runs.
#pragma once

// Standard input, output and error are open from here on: each of
// descriptors 0, 1 and 2 found closed is opened on /dev/null, so that no
// terminal or data file the program opens later can take its place (a
// report written to standard output would otherwise land in a data file).
// And from here on, memory that runs out is the run-time error stop with
// the operating system's code for it, 8 (not an exception that aborts).
// Called first in main.
void PrepareProcess();

// The part of it each system does in its own way: the standard streams
// open, and on Windows in binary (the same bytes as on Linux), with no
// message box for a drive that is not ready.
void PrepareHostProcess();

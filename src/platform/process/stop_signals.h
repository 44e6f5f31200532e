// The signals that stop a run without a terminal: every catchable signal
// whose default action ends the process. While they are caught, each one
// first calls the given cleanup and then ends the process by the same
// signal, so the exit status says which signal it was.
#pragma once

// Catches those signals that are at their default action now; one that is
// ignored (as under nohup) or already has a handler keeps it. The cleanup
// runs in the signal handler: it may make async-signal-safe calls only.
void CatchStopSignals(void (*cleanup)());
// Puts back what the signals had before CatchStopSignals.
void ReleaseStopSignals();

// Holds back the signals that end the process by request (all but the
// faults) until LetStopSignalsIn: for the few steps between making a file
// and noting it for removal at a stop, so that no signal falls between
// them. Not nested.
void HoldStopSignals();
void LetStopSignalsIn();

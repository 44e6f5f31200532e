// The signals whose default action ends the process, grouped as the
// program treats them. SIGXFSZ is left out: the file services ignore it and
// report the file size limit as a failed write.
#pragma once

#include <signal.h>

// The requests to end that a handler only records, for the run to act on at
// its next check: the interrupt key (the dialogue's break key) and the two
// requests to end.
inline constexpr int kRecordedSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Faults of the program itself (and SIGQUIT): a handler takes them even
// when they were ignored at start.
inline constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                        SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};
// Requests from outside that the program has no answer of its own for; so
// are the real-time signals SIGRTMIN..SIGRTMAX.
inline constexpr int kRequestSignals[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

// The signals whose default action ends the process, grouped as the
// program treats them. SIGXFSZ is left out: the file services ignore it and
// report the file size limit as a failed write.
#pragma once

#include <signal.h>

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
// The ones it knows by name: the break key, the two requests to end, and a
// write to a pipe nobody reads.
inline constexpr int kNamedEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The signals that end the program from outside: SIGHUP (the terminal went
// away, the user logged out), SIGTERM (a shutdown, a kill) and SIGINT
// (Ctrl+C). None of them may lose a drawing, so none ends the process where
// it happens to be: the handler only notes the signal and wakes whoever
// waits, and the program ends at its next input read, the way a closed
// window ends it, keeping a recovery copy of unsaved changes. SIGXFSZ is
// ignored, so a file-size limit fails a write ("Disk full") instead of
// killing the program, and so is SIGPIPE, so a message to a standard error
// nobody reads any more fails quietly instead of ending the run.
#pragma once

namespace pm {

// Installs the handlers and ignores SIGXFSZ and SIGPIPE, for the whole process. Call once
// at start-up, before any thread is started.
void InstallEndingSignals();

// The first ending signal received since InstallEndingSignals, or 0.
int EndingSignal();

// A descriptor that becomes readable when an ending signal arrives: a thread
// that waits on it can wake a host that sleeps outside the program's reads.
// -1 before InstallEndingSignals.
int EndingSignalWakeFd();

// "SIGTERM" and so on.
const char* EndingSignalName(int signal);

// After the run: the signal's default action, so the parent sees the
// program ended by it (a shell's status 128 + the signal). Returns only when
// no ending signal was received.
void EndBySignalIfReceived();

}  // namespace pm

// The exit statuses of pixmason, for scripts and tests that run it.
#pragma once

namespace pm::exit_status {

constexpr int kOk = 0;          // the user quit, the window was closed, or the script ran out
constexpr int kFatal = 1;       // the program ended with its fatal error report
constexpr int kBadInput = 2;    // a bad command line or script: nothing ran
constexpr int kRefused = 3;     // the display is not a colour EGA
constexpr int kHostFailed = 4;  // no display for the window, a script that cannot be read,
                                // or a screenshot or report that cannot be written
// SIGHUP, SIGTERM or SIGINT ended the run; the process then ends by that
// signal itself, so a parent sees 128 + the signal.
constexpr int kSignalled = 128;

}  // namespace pm::exit_status

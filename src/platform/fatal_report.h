// The fatal error report the user sees when the system's own operations fail.
#pragma once

#include "platform/fatal_error.h"
#include "platform/machine.h"

namespace pm {

// On a new line "<message> in module PIXMASON at address SSSS:OOOO", on a
// further new line "Hit any key to return to system"; after a short delay the
// keyboard buffer is emptied and one key awaited; then text mode 0 again. The
// report also goes to the console. A run that ends (RunEnded) while the
// report waits for its key is taken as that key.
void ShowFatalErrorReport(Machine& pc, const FatalError& error);

}  // namespace pm

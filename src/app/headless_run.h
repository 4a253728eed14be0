// pixmason --headless: the scripted run from a script file to its screenshot,
// report and exit status.
#pragma once

#include <optional>

#include "app/command_line.h"
#include "files/formats/sheet.h"

namespace pm {

// Reads and parses the whole script first (a bad one is refused with one line
// on standard error and nothing runs), runs the program on a ScriptedHost,
// then writes --shot and --report, the editor starting with `startSheet`
// when there is one. Returns the exit status.
int RunHeadless(const CommandLine& commandLine, const std::optional<Sheet>& startSheet = {});

}  // namespace pm

// pixmason with no --headless: the program in an SDL2 window.
#pragma once

#include <optional>
#include <string>

#include "app/command_line.h"
#include "files/formats/sheet.h"

namespace pm {

// Opens the window at the scale asked for and runs the program in it until it
// ends or the window is closed. Without a display it says so in one line on
// standard error and returns a failing status. The editor starts with
// `startSheet` when there is one; `startProblem`, when not empty, is shown
// on the message line until a key (why FILE could not be opened).
int RunWindow(const CommandLine& commandLine, const std::optional<Sheet>& startSheet = {},
              const std::string& startProblem = {});

}  // namespace pm

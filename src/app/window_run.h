// pixmason with no --headless: the program in an SDL2 window.
#pragma once

#include "app/command_line.h"
#include "files/formats/image_array.h"

namespace pm {

// Opens the window at the scale asked for and runs the program in it until it
// ends or the window is closed. Without a display it says so in one line on
// standard error and returns a failing status.
int RunWindow(const CommandLine& commandLine, const ImageArray& startImage = {}, const std::string& startProblem = {});

}  // namespace pm

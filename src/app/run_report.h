// The scripted run's --report file: how the run ended, the bells, and every
// numeric field of EditorState, one "name: value" line each.
#pragma once

#include <string>

#include "app/program.h"

namespace pm {

// "exit: quit" (or script-end, refused, "fatal <message>"), "beeps: N", then
// currentColour, backgroundColour, cropTop, cropBottom, cropLeft, cropRight,
// quitRequested, imageSaved, mousePresent, cursorX, cursorY.
std::string FormatReport(const ProgramResult& result);

// The exit status that goes with the way the run ended.
int ExitStatusOf(ProgramExit exit);

// The line standard error gets when a signal ended the run: which signal,
// and where the unsaved drawing was kept (or that it could not be). Empty
// for every other ending.
std::string EndingMessage(const ProgramResult& result);

}  // namespace pm

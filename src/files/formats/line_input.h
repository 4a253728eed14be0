// EditField: the one-line field editor of the file and character dialogs.
#pragma once

#include <string>

#include "platform/machine.h"

namespace pm {

// Edits `text` in the field of columns firstColumn..lastColumn on `row` until
// a key leaves it (Enter, Escape, a move past either end, a key it does not
// handle); exitKey then holds that key's edit code: the character code of an
// ordinary key, minus the scan code of an extended one. Callers call it again
// while exitKey is neither 13 nor 27, and the calls behave as one edit.
void EditField(Machine& pc, std::string& text, int firstColumn, int lastColumn, int row, int& exitKey);

}  // namespace pm

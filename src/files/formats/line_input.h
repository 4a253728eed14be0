// EditField: the one-line field editor of the file and character dialogs.
#pragma once

#include <string>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace pm {

// Edits `text` in the field of columns firstColumn..lastColumn on `row` until
// a key leaves it (Enter, Escape, a move past either end, a key it does not
// handle); exitKey then holds that key's edit code: the character code of an
// ordinary key, minus the scan code of an extended one. Callers call it again
// until FieldClosed(exitKey), and the calls behave as one edit.
namespace edit {
// The exit keys that close the field: Enter takes the text, Escape keeps
// what was typed too (the callers decide what each means).
constexpr int kEnter = character::kEnter, kEscape = character::kEscape;
}  // namespace edit

constexpr bool FieldClosed(int exitKey) { return exitKey == edit::kEnter || exitKey == edit::kEscape; }

void EditField(Machine& pc, std::string& text, int firstColumn, int lastColumn, int row, int& exitKey);

}  // namespace pm

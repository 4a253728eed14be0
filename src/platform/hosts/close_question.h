// The question a window close asks while the drawing has unsaved changes. It
// is put on the editor's own message line in its own font and colours, but
// only into the frame the host shows: the display pages, the keyboard buffer
// and the screen being edited stay exactly as they were, so answering "N"
// leaves the program where it was, whatever screen it is on.
#pragma once

#include <optional>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace pm {

constexpr std::string_view kCloseQuestion = "Your Image has NOT been saved, Continue with Close (Y/N)";

// Paints the message line (row 23) of `frame` as the editor paints a
// question there: the whole 60-column line blanked, then `text` (cut at 60
// characters), in text colour 7 on colour 0.
void OverlayMessageLine(Page& frame, std::string_view text);
// The same for row y of a frame alone, `row` holding its kPageWidth pixels
// (a row outside the message line is left alone).
void OverlayMessageLineRow(std::string_view text, int y, std::uint8_t* row);
// The close question so.
void OverlayCloseQuestion(Page& frame);
// The page pixels OverlayCloseQuestion paints.
PageRect CloseQuestionRect();

// The answer a keystroke gives: Y quits, N or Esc goes on; other keys are
// no answer and are dropped without a sound, as the editor's own questions
// drop them.
enum class CloseAnswer { Quit, GoOn };
std::optional<CloseAnswer> CloseAnswerOf(KeyStroke key);

}  // namespace pm

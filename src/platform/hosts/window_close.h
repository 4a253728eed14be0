// The close question asked in the window. Closing the window with unsaved
// work asks first, on the editor's own message line drawn over the shown
// frame (close_question.h). The program stays inside the input read that saw
// the close until the answer, so its pages, its keyboard buffer and the
// screen it is on are exactly as they were when it goes on; the keys typed
// meanwhile are the question's, and a second close request while it is
// asked asks nothing more.
#pragma once

#include <SDL.h>

#include "platform/host.h"
#include "platform/hosts/close_question.h"
#include "platform/hosts/window_presenter.h"

namespace pm {

// Shows the question and waits in SDL's event queue for a key that answers
// it. Meanwhile a resize or an exposure repaints the window and Alt+Enter
// still switches full screen; every other event is dropped. An event of type
// `interruptEvent` ends the wait with RunEnded, Interrupted. The frame is
// shown without the question again once it is answered with GoOn.
CloseAnswer AskCloseQuestion(WindowPresenter& presenter, const HostPort& pc, Uint32 interruptEvent);

}  // namespace pm

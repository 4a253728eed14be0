/*
 * Runs a nested event loop that blocks on SDL's queue, maps keys and typed text to an answer, and
 * has the presenter redraw between events until one is found.
 */
#include "platform/hosts/window_close.h"

#include <optional>

#include "platform/hosts/pc_keyboard_layout.h"
#include "platform/hosts/window_keys.h"

namespace pm {

CloseAnswer AskCloseQuestion(WindowPresenter& presenter, const HostPort& pc, Uint32 interruptEvent) {
  presenter.ShowCloseQuestion(true);
  presenter.Present(pc);
  std::optional<CloseAnswer> answer;
  SDL_Event event;
  while (!answer && SDL_WaitEvent(&event) != 0) {
    // The type is a run-time value, so it cannot be a case label below. The throw skips the
    // cleanup after the loop, hence the question is taken down here first.
    if (event.type == interruptEvent) {
      presenter.ShowCloseQuestion(false);
      throw RunEnded{RunEnded::Reason::Interrupted};
    }
    switch (event.type) {
      case SDL_KEYDOWN:
        if (IsFullScreenToggle(event.key)) {
          presenter.ToggleFullScreen();
        } else if (const auto key = KeyStrokeOfKeyDown(event.key)) {
          answer = CloseAnswerOf(*key);
        }
        break;
      case SDL_TEXTINPUT:
        for (const KeyStroke& key : TypedKeysOfText(event.text.text)) {
          // One text event may hold several keys: the first that answers wins, and later ones
          // cannot overrule it.
          if (!answer) answer = CloseAnswerOf(key);
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) presenter.SurfaceChanged();
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) presenter.Exposed();
        break;
      default:
        break;
    }
    if (presenter.RepaintPending()) presenter.Present(pc);
  }
  presenter.ShowCloseQuestion(false);
  // SDL_WaitEvent fails only when the event queue is gone: with no answer
  // the drawing is kept and the program goes on.
  if (answer == CloseAnswer::Quit) return CloseAnswer::Quit;
  // Quit skips this repaint, since the caller then ends the run.
  presenter.Present(pc);
  return CloseAnswer::GoOn;
}

}  // namespace pm

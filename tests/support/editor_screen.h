// A display set up as the editor sets it up: mode 9 on page 0 with the
// viewport (0,0)-(599,340), for the platform tests that draw on it directly.
#pragma once

#include "platform/screen.h"

namespace pm::test {

inline Screen EditorScreen() {
  Screen screen;
  screen.SetScreen(kGraphicsScreenMode, 0, 0);
  screen.SetViewport(0, 0, 599, 340);
  return screen;
}

}  // namespace pm::test

#include "mouse/mouse_mode.h"

namespace pm {

// Until the mode is built, F4 acts as a key the main loop does not use.
void MouseDrawingMode(Editor& editor) { editor.pc.Beep(); }

}  // namespace pm

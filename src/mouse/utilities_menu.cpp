#include "mouse/utilities_menu.h"

namespace pm {

// Until the menu is built, F5 acts as a key the main loop does not use.
void UtilitiesMenu(Editor& editor) { editor.pc.Beep(); }

}  // namespace pm

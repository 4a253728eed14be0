#include "files/dialogs/save_exit_menu.h"

namespace pm {

// Until the menu is built, F10 acts as a key the main loop does not use.
void SaveExitMenu(Editor& editor) { editor.pc.Beep(); }

}  // namespace pm

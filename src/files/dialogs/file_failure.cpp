#include "files/dialogs/file_failure.h"

#include "editor/panels.h"

namespace pm {

void ReportFileFailure(Editor& editor, const FileError& failure) {
  Screen& screen = editor.pc.screen();
  // The line may still hold a longer "Saving file ..." or "Loading file ...";
  // blanking first leaves the message alone on it.
  BlankMessageLine(screen);
  ShowMessage(screen, failure.message);
  if (!failure.detail.empty()) editor.pc.WriteConsole("pixmason: " + failure.message + ": " + failure.detail + "\n");
  editor.pc.Beep();
  editor.pc.Pause(1);
  BlankMessageLine(screen);
}

}  // namespace pm

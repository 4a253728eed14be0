// The recovery copy: what a drawing with unsaved changes leaves behind when
// the program is killed, a signal ends it or the machine goes down, so the
// next start in the same directory can offer it back. It holds the drawing
// itself (the image window's Drawing, from which the tablet is rebuilt, with
// its background colour) and the current colour. One copy per working directory, in
// the state directory, replaced atomically.
#pragma once

#include <optional>
#include <string>

#include "files/formats/drawing.h"

namespace pm {

struct RecoveryDrawing {
  Drawing drawing;  // with its background colour
  int currentColour = 0;
  bool operator==(const RecoveryDrawing&) const = default;
};

// "$XDG_STATE_HOME/pixmason" when XDG_STATE_HOME is an absolute path, else
// "$HOME/.local/state/pixmason" (HOME from the password database when the
// variable is unset). Empty when there is no home to find.
std::string DefaultStateDirectory();

class RecoveryStore {
 public:
  // The copy for the working directory `workingDirectoryPath` (an absolute
  // path) in `stateDirectory`. Its name is the directory's last part and a
  // hash of the whole path, so it can be told apart by eye and by machine.
  RecoveryStore(std::string stateDirectory, std::string workingDirectoryPath);

  const std::string& CopyPath() const { return copyPath_; }
  const std::string& WorkingDirectoryPath() const { return workingDirectoryPath_; }

  // The copy kept for the working directory, if there is one that reads
  // whole and names this directory; a damaged or foreign file is left alone.
  std::optional<RecoveryDrawing> Read() const;
  // Replaces the copy (creating the state directory, 0700, as needed) with
  // the program's safe writer (files/formats/safe_file_write.h), so a copy is
  // always whole; a new copy is 0600. False, with the reason in `error`, when
  // it cannot be written.
  bool Write(const RecoveryDrawing& drawing, std::string& error) const;
  // Removes the copy; nothing when there is none.
  void Remove() const;

 private:
  std::string stateDirectory_;
  std::string workingDirectoryPath_;
  std::string copyName_;
  std::string copyPath_;
};

}  // namespace pm

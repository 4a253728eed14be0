// The recovery copy: what a drawing with unsaved changes leaves behind when
// the program is killed, a signal ends it or the machine goes down, so the
// next start in the same directory can offer it back. It holds the drawing
// itself (the image window's Drawing, from which the tablet is rebuilt, with
// its background colour) and the current colour.
//
// Every running editor has a copy of its own, named after its working
// directory and its process, and holds a lock for its whole life on a lock
// file beside it (the copy is replaced by a rename, which a lock on the copy
// itself would not survive). A start offers only the copies of its
// directory that no live editor holds, and an editor removes only its own.
//
// The state directory may be anyone's ground: it is opened once and refused
// when another user owns it or others may write it without the sticky bit;
// every file in it is reached through that descriptor, the copy is written
// by the program's one safe writer as a private file, and it is read only when it
// is a regular file, without following a link or waiting on a FIFO, and no
// further than the longest copy can be.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/formats/drawing.h"
#include "platform/working_directory.h"

namespace pm {

struct RecoveryDrawing {
  Drawing drawing;  // with its background colour: the current frame
  int currentColour = 0;
  // A sheet of two frames or more: every frame (the current one, `drawing`,
  // among them) and which is current. Empty for a single drawing, whose
  // copy is what it always was.
  std::vector<Drawing> frames;
  int currentFrame = 0;
  bool operator==(const RecoveryDrawing&) const = default;
};

// "$XDG_STATE_HOME/pixmason" when XDG_STATE_HOME is an absolute path, else
// "$HOME/.local/state/pixmason" (HOME from the password database when the
// variable is unset). Empty when there is no home to find.
std::string DefaultStateDirectory();

// A copy of a past run, found at start-up, locked by the store that found
// it until it is adopted, dropped or let go (its destructor).
class KeptCopy {
 public:
  KeptCopy() = default;
  ~KeptCopy();
  KeptCopy(KeptCopy&& other) noexcept;
  KeptCopy& operator=(KeptCopy&& other) noexcept;
  KeptCopy(const KeptCopy&) = delete;
  KeptCopy& operator=(const KeptCopy&) = delete;

  const std::string& Name() const { return name_; }
  const RecoveryDrawing& Drawing() const { return drawing_; }

 private:
  friend class RecoveryStore;
  void Release();
  std::string name_;
  std::string lockName_;
  int lockFd_ = -1;
  int directoryFd_ = -1;
  RecoveryDrawing drawing_;
  std::int64_t modifiedNs_ = 0;
};

class RecoveryStore {
 public:
  // The copies of the working directory `workingDirectoryPath` (an absolute
  // path) in `stateDirectory`, which is made (0700) and opened here, once.
  // A store whose directory could not be opened or was refused keeps
  // nothing; Problem() says why.
  RecoveryStore(std::string stateDirectory, std::string workingDirectoryPath);
  ~RecoveryStore();
  RecoveryStore(RecoveryStore&& other) noexcept;
  RecoveryStore& operator=(RecoveryStore&& other) = delete;
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;

  bool Usable() const { return directoryFd_ >= 0 && problem_.empty(); }
  // Why nothing can be kept: the directory refused or not made, the lock
  // not taken. Empty while the store is usable.
  const std::string& Problem() const { return problem_; }
  const std::string& StateDirectory() const { return stateDirectory_; }
  const std::string& WorkingDirectoryPath() const { return workingDirectoryPath_; }

  // Takes this editor's own copy: its lock file is created and locked for
  // the store's life, and temporaries that dead editors left in the state
  // directory are removed. Before it, the store writes nothing.
  bool Claim();
  // This editor's copy (after Claim).
  const std::string& CopyPath() const { return copyPath_; }

  // The copies of this working directory that no live editor holds, newest
  // first, each locked by the store until it is adopted, dropped or let go.
  // A copy that does not read whole, or names another directory, is left
  // alone.
  std::vector<KeptCopy> Unclaimed();
  // The copy becomes this editor's own (renamed to its name), so the drawing
  // it holds is not written a second time and never missing meanwhile.
  void Adopt(KeptCopy& copy);
  // Removes the copy and its lock file: the user declined it.
  void Drop(KeptCopy& copy);

  // Replaces this editor's copy with the program's safe writer
  // (files/formats/safe_file_write.h): a temporary beside it, flushed, put
  // in place and the directory flushed, so a copy is always whole; the copy
  // is 0600. False, with the reason in `error`, when it cannot be written.
  bool Write(const RecoveryDrawing& drawing, std::string& error) const;
  // Removes this editor's copy; nothing when there is none.
  void Remove() const;

  // What lies in the state directory for this working directory, by path,
  // whoever wrote it: for a look from outside (tests), no lock taken.
  std::vector<std::pair<std::string, RecoveryDrawing>> CopiesOnDisk() const;
  // The path the copy of the editor with process id `pid` has (its first
  // store, as the executable has only one).
  std::string CopyPathOf(long pid) const;

 private:
  std::string CopyName(long pid, unsigned serial) const;
  std::optional<RecoveryDrawing> ReadAt(const std::string& name, std::int64_t* modifiedNs) const;
  std::vector<std::string> CopyNames() const;

  std::string stateDirectory_;
  std::string workingDirectoryPath_;
  std::string prefix_;  // the directory's readable part and hash
  std::string problem_;
  // The state directory, opened once; directoryFd_ is its descriptor, -1
  // when it could not be opened.
  std::unique_ptr<WorkingDirectory> directory_;
  int directoryFd_ = -1;
  std::string copyName_, lockName_, copyPath_;
  int lockFd_ = -1;
};

}  // namespace pm

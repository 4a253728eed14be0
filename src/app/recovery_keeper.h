// Keeps the recovery copy in step with the drawing, whatever changed it: it
// sits between the program and its host, and at the program's input reads
// compares the image window and the two colours with what it last wrote.
// No command has to report its changes, so a new way to draw is covered the
// day it is added. It also ends the run at the next input read after an
// ending signal (SIGHUP, SIGTERM, SIGINT), with RunEnded, Interrupted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/recovery_copy.h"
#include "editor/editor_state.h"
#include "platform/forwarding_host.h"
#include "platform/host.h"

namespace pm {

class RecoveryKeeper final : public ForwardingHost {
 public:
  explicit RecoveryKeeper(Host& inner) : ForwardingHost(inner) {}

  // Where copies go; without a store none are kept.
  void SetStore(std::optional<RecoveryStore> store) { store_ = std::move(store); }
  const std::optional<RecoveryStore>& Store() const { return store_; }
  // Whether an ending signal ends the run (the executable; a test may ask).
  void WatchSignals(bool watch) { watchSignals_ = watch; }
  bool WatchesSignals() const { return watchSignals_; }
  // From now on the copy follows `editor`'s drawing: written at the first
  // change, then at most every quarter of a second while the drawing keeps
  // changing and is unsaved (so at most that much work is missing after a
  // kill), removed as soon as it is saved. Called once the start-up offer is settled, so a copy waiting to be
  // offered is never replaced or removed before the user was asked.
  void Follow(const Editor& editor);

  // The copy made up to date now, when the run ends other than by quitting:
  // written if the drawing is unsaved, removed if it is saved. The copy's
  // path when one is kept, else empty.
  std::string KeepNow();
  // Removes the copy: the user quit and chose to leave the drawing.
  void Discard();
  // The copy follows nothing any more (the fatal report is about to cover
  // the screen, which is no drawing to keep).
  void StopFollowing() { editor_ = nullptr; }

  // Host: every input read first checks for an ending signal and for a
  // change to keep; a change not yet written is a deadline that the host's
  // wait must not sleep past (WakeBy), and a Pause writes it first. The
  // other calls go to the host unchanged.
  void ReadInput(HostPort& pc) override;
  void ReadKeyInput(HostPort& pc) override;
  void ReadPointerInput(HostPort& pc) override;
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override;

  // The shortest time between two writes of the copy (host milliseconds),
  // for a host whose clock is real time. A host that may block without a
  // clock that moves (a scripted run reading its script from a pipe) gets 0:
  // every change is written at the next read.
  static constexpr std::uint64_t kWriteIntervalMs = 250;
  void SetWriteInterval(std::uint64_t intervalMs) { writeIntervalMs_ = intervalMs; }

 private:
  void BeforeRead(bool writePendingNow);
  RecoveryDrawing Capture() const;
  void Write(const RecoveryDrawing& drawing);

  std::optional<RecoveryStore> store_;
  const Editor* editor_ = nullptr;
  bool watchSignals_ = false;
  bool haveWritten_ = false;
  RecoveryDrawing written_;
  std::uint64_t lastWriteMs_ = 0;
  std::uint64_t writeIntervalMs_ = kWriteIntervalMs;
  // What the last look saw: the screen's version and the fields the copy
  // depends on.
  struct Probe {
    std::uint64_t screenVersion = 0;
    int imageSaved = 0, currentColour = 0, backgroundColour = 0;
    bool operator==(const Probe&) const = default;
  };
  Probe lastProbe_;
  bool looked_ = false;
  std::optional<std::uint64_t> pendingDeadlineMs_;
  bool reportedFailure_ = false;
};

}  // namespace pm

// Keeps the recovery copy in step with the drawing, whatever changed it: it
// sits between the program and its host, and at the program's input reads
// compares the drawing with what it last handed over. No command has to
// report its changes, so a new way to draw is covered the day it is added.
// The copy itself is written by a RecoveryWriter on a thread of its own, so
// no read ever waits on the disk, whatever screen is up (the close question
// included: the writer keeps its own time). It also ends the run at the next
// input read after an ending signal (SIGHUP, SIGTERM, SIGINT), with
// RunEnded, Interrupted.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/recovery_copy.h"
#include "app/recovery_writer.h"
#include "editor/editor_state.h"
#include "platform/forwarding_host.h"
#include "platform/host.h"

namespace pm {

// What the run leaves for recovery, told at its end.
struct RecoveryReport {
  // The copy on disk, when there is one of this run's.
  std::string copyPath;
  // Whether it holds the drawing as it is now (false: an earlier state, the
  // latest write having failed).
  bool current = false;
  // Why the copy is missing or old: the store's problem or the failed
  // write's reason. Empty when the copy is current or nothing was to keep.
  std::string problem;
};

class RecoveryKeeper final : public ForwardingHost {
 public:
  explicit RecoveryKeeper(Host& inner) : ForwardingHost(inner) {}
  ~RecoveryKeeper() override;

  // Where copies go; without a store none are kept. The store is claimed
  // here (its lock taken) unless it was refused.
  void SetStore(std::optional<RecoveryStore> store);
  RecoveryStore* Store() { return store_ ? &*store_ : nullptr; }
  // Whether an ending signal ends the run (the executable; a test may ask).
  void WatchSignals(bool watch) { watchSignals_ = watch; }
  bool WatchesSignals() const { return watchSignals_; }
  // From now on the copy follows `editor`'s drawing: written at the first
  // change, then at most every interval while the drawing keeps changing
  // and holds unsaved changes (so at most that much work is missing after a
  // kill), removed as soon as it holds none. Called once the start-up offer
  // is settled, so a copy waiting to be offered is never replaced or
  // removed before the user was asked; `onDisk` is the drawing of a copy
  // adopted then.
  void Follow(const Editor& editor, std::optional<RecoveryDrawing> onDisk = std::nullopt);

  // The copy made up to date now, when the run ends other than by quitting:
  // written if the drawing holds unsaved changes, removed if not. Waits for
  // the disk.
  RecoveryReport KeepNow();
  // Removes the copy: the user quit and chose to leave the drawing.
  void Discard();
  // The copy follows nothing any more (the fatal report is about to cover
  // the screen, which is no drawing to keep).
  void StopFollowing() { editor_ = nullptr; }

  // Host: every input read first checks for an ending signal and hands a
  // change over to the writer.
  void ReadInput(HostPort& pc) override;
  void ReadKeyInput(HostPort& pc) override;
  void ReadPointerInput(HostPort& pc) override;
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override;

  // The shortest time between two writes of the copy, for a host whose
  // clock is real time. The scripted run gets 0: the writer writes as fast
  // as the disk lets it, the latest drawing first.
  static constexpr std::chrono::milliseconds kWriteInterval{250};
  // How often a sleeping host looks for the writer's news while it works.
  static constexpr std::uint64_t kFailureLookIntervalMs = 100;
  void SetWriteInterval(std::chrono::milliseconds interval) { writeInterval_ = interval; }
  // Where the program has no threads, the writer works in the keeper's own
  // calls (RecoveryWriter::Threading).
  void SetWriterThreading(RecoveryWriter::Threading threading) { writerThreading_ = threading; }

 private:
  void BeforeRead();
  RecoveryDrawing Capture() const;
  void TellFailure(const std::string& error);

  std::optional<RecoveryStore> store_;
  std::unique_ptr<RecoveryWriter> writer_;
  const Editor* editor_ = nullptr;
  bool watchSignals_ = false;
  std::chrono::milliseconds writeInterval_ = kWriteInterval;
  RecoveryWriter::Threading writerThreading_ = RecoveryWriter::Threading::OwnThread;
  bool toldFailure_ = false;
  // What the last look saw: the screen's version and the fields the copy
  // depends on.
  struct Probe {
    std::uint64_t screenVersion = 0;
    std::uint64_t settledCount = 0;
    int imageSaved = 0, currentColour = 0, backgroundColour = 0;
    bool operator==(const Probe&) const = default;
  };
  Probe lastProbe_;
  bool looked_ = false;
};

}  // namespace pm

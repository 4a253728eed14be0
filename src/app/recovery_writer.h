// Writes the recovery copy on a thread of its own, so the thread that draws
// and reads input never waits on the disk: it hands over a snapshot (a copy
// of 1,200 bytes, under a lock held only for that) and goes on. The latest
// snapshot wins: one handed over while a write is under way replaces any
// that waits, and only the newest is written. After a write the next one
// waits until the interval has passed since it began, so a stroke that
// changes the drawing at every report costs the disk a write every interval
// at most; a kill loses at most the interval's work plus one write.
//
// Where the program has no threads (the web page, which runs on the
// browser's one thread), the writer does the same work in its caller's
// calls instead: Idle writes what is due, Settle and the end write what
// waits at once. The keeper calls Idle at every input read, and a host
// wakes for it while work waits, so the interval holds there too.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/monotonic_condition.h"
#include "app/recovery_copy.h"

namespace pm {

// What the copy on disk holds, as far as this editor knows.
struct RecoveryOutcome {
  // The drawing the copy on disk holds, if there is one of this editor's.
  std::optional<RecoveryDrawing> onDisk;
  // The last attempt's failure, empty when it succeeded.
  std::string error;
};

class RecoveryWriter {
 public:
  enum class Threading { OwnThread, CallersThread };
  // `store` must be claimed and outlive the writer. `onDisk` is what the
  // copy already holds (a copy adopted at start-up), or nothing.
  RecoveryWriter(const RecoveryStore& store, std::chrono::milliseconds interval,
                 std::optional<RecoveryDrawing> onDisk = std::nullopt, Threading threading = Threading::OwnThread);
  // Finishes what was handed over, then ends the thread.
  ~RecoveryWriter();
  RecoveryWriter(const RecoveryWriter&) = delete;
  RecoveryWriter& operator=(const RecoveryWriter&) = delete;

  // Never waits on the disk. A drawing equal to the last one handed over is
  // nothing new.
  void Keep(const RecoveryDrawing& drawing);
  // The copy is to go: the drawing holds nothing unsaved any more.
  void Remove();
  // Waits until everything handed over is done (at once, whatever the
  // interval), and says what the disk holds.
  RecoveryOutcome Settle();
  // Nothing handed over waits or is being written. On the caller's thread,
  // what is due is written first.
  bool Idle();
  // A failure not yet told, once for each run of failures: the first write
  // that fails after one that succeeded.
  std::optional<std::string> TakeNewFailure();

 private:
  void Run();
  // One piece of waiting work, if it is due (or `hurry`); the lock is held
  // and let go around the disk. False when nothing was done.
  bool WorkOnce(std::unique_lock<std::mutex>& lock, bool hurry);
  // Notes for the lock-free questions what the state under the lock is now;
  // called with the lock held.
  void NoteState();

  const RecoveryStore& store_;
  const std::chrono::milliseconds interval_;
  std::mutex mutex_;
  MonotonicCondition wake_;  // work handed over, or the end
  MonotonicCondition done_;  // a piece of work finished
  // What waits: a drawing to write, or (nullopt with pendingRemove_) the
  // removal.
  std::optional<RecoveryDrawing> pending_;
  bool pendingRemove_ = false;
  bool busy_ = false;
  bool hurry_ = false;  // Settle waits: no interval
  bool stopping_ = false;
  // The last thing handed over, so a repeat costs nothing.
  std::optional<RecoveryDrawing> handedOver_;
  bool removalHandedOver_ = true;
  RecoveryOutcome outcome_;
  bool failing_ = false;
  std::optional<std::string> untoldFailure_;
  // Idle and a failure untold, as last noted under the lock.
  std::atomic<bool> idle_{true};
  std::atomic<bool> untold_{false};
  std::chrono::steady_clock::time_point lastWrite_{};
  std::thread thread_;
};

}  // namespace pm

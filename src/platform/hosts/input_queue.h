// A real-time host's own queues of input, the window's and the web page's:
// the keys typed and the reports of the system's mouse, kept until the
// program reads them. The program polls; this is where the rules live for
// what each kind of read is given. No SDL and no browser here: the host
// turns its events into keystrokes and reports before they come in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "platform/host.h"

namespace pm {

// The kind of input read the program makes.
enum class ReadKind {
  Any,              // any other read: the mouse's presses and held buttons
  KeyPoll,          // a key poll (PollKey, the BIOS keyboard service)
  PointerPosition,  // a position read (mouse function 3)
};

// One report of the system's mouse: where in the window, and there in page
// pixels (fractional, possibly beyond the page); a button report says which
// button went which way.
struct MouseReport {
  bool isButton = false;
  int windowX = 0, windowY = 0;
  double x = 0, y = 0;
  MouseButton button = MouseButton::Left;
  bool down = false;
};

// A program that made no position read in this many reads is not sampling
// the pointer (the mouse mode waiting for a click): it is given the latest
// position at once instead of one report per read. The painting loop reads
// the position every second read, the colour choice every fourth; by the
// time the host sleeps (after as many empty reads), a program that stopped
// sampling counts as not sampling any more.
constexpr std::uint64_t kReadsWithoutSampling = 8;

// The program polls: a loop that finds nothing makes read after read. After
// this many reads in a row that brought nothing new (two passes of the
// longest polling loop, the colour choice by mouse with four reads a pass)
// the program is at rest, and a host sleeps until the next event or the next
// thing that is timed, with no ceiling.
constexpr int kEmptyReadsBeforeSleep = 8;
// A program asleep in its polling loop must count as no longer sampling the
// pointer, so a click waiting in the queue comes at the next read.
static_assert(kReadsWithoutSampling <= kEmptyReadsBeforeSleep);

// Bounds on what the queue keeps for a program that does not read: a paste
// of a long text, or a pointer moved for minutes while nothing samples it.
constexpr std::size_t kMostQueuedKeys = 65536;
constexpr std::size_t kMostQueuedReports = 4096;

class InputQueue {
 public:
  // How a report reaches the PC: the host moves the driver's arrow, sets
  // the button and keeps the system pointer under the arrow.
  using ReportDelivery = std::function<void(const MouseReport&, HostPort&)>;
  explicit InputQueue(ReportDelivery deliver) : deliver_(std::move(deliver)) {}

  // A typed key; dropped beyond kMostQueuedKeys.
  void QueueKey(KeyStroke key);
  // A mouse report; a full queue gives the PC its oldest report first.
  void QueueReport(const MouseReport& report, HostPort& pc);

  // An input read of the program begins; the reads are counted to tell
  // whether the program samples the pointer.
  void CountRead() { ++reads_; }

  // Keys go into the 15-key buffer as it has room; true when one did.
  bool FeedKeys(HostPort& pc);

  // The mouse reports a read of `kind` is given; true when any was.
  // A position read takes the next motion report, with the button reports
  // before it. While the program samples positions, other reads take only
  // the button reports at the front: a release waits behind the drag's
  // motion, so the painting loop sees every report, and a press behind it
  // comes once the motion before it has been sampled. While the program does
  // not sample (the mouse mode waiting for a click), other reads take
  // everything up to the next press at once, the press's own report saying
  // where it happened, so a click counts at the next poll.
  bool DeliverMouse(HostPort& pc, ReadKind kind);

  // Every report at once: nobody samples the pointer during a pause.
  void DeliverAllMouse(HostPort& pc);

 private:
  void DeliverFront(HostPort& pc);

  ReportDelivery deliver_;
  std::deque<KeyStroke> keys_;
  std::deque<MouseReport> reports_;
  std::uint64_t reads_ = 0;
  std::uint64_t lastPositionRead_ = 0;
};

}  // namespace pm

// The one small interface between the emulated PC and whatever runs it: the
// window host (SDL2) or the scripted run, both in platform/hosts/. Whatever
// sits between the program and its host (the recovery keeper, a test's
// watching host) derives from ForwardingHost (forwarding_host.h), so every
// call reaches the host underneath. The editor never sees a host.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/screen.h"

namespace pm {

// What a host may see of the PC and do to it.
class HostPort {
 public:
  virtual ~HostPort() = default;
  virtual void PressKey(KeyStroke key) = 0;
  virtual void MovePointer(int x, int y) = 0;
  virtual void SetButton(MouseButton button, bool down) = 0;
  virtual const Screen& screen() const = 0;
  virtual const MouseDriver& mouse() const = 0;
  // True while the drawing holds changes not yet saved; a host asks before it
  // lets a window close end the program.
  virtual bool HasUnsavedChanges() const = 0;
  // True while keystrokes wait in the buffer: the program will find input
  // without the host having to wait for any. The one way a host sees the
  // keyboard buffer.
  virtual bool KeysWaiting() const = 0;
  // True while the buffer has no room for another keystroke: a host that
  // keeps keys of its own holds them back until the program has taken some.
  virtual bool KeyBufferFull() const { return false; }
};

// Thrown by a host from ReadInput or Wait to end the run: the script ran out,
// or the window was closed. The program runner catches it.
// Interrupted: a signal from outside (SIGHUP, SIGTERM, SIGINT) ends the run;
// the program keeps a recovery copy of unsaved work and exits.
struct RunEnded {
  enum class Reason { ScriptEnd, WindowClosed, Interrupted };
  Reason reason;
};

class Host {
 public:
  virtual ~Host() = default;

  // Called at every input read of the program: each key poll and each
  // mouse-driver request for position, presses or held buttons. The host
  // delivers the input that is due through `pc` (keys into the buffer, the
  // pointer and buttons into the driver) and lets its clock move on. When
  // nothing is waiting, a real-time host may block here for a few
  // milliseconds, so a polling loop in the program is not a busy wait. The
  // host also shows a new frame here when the display changed.
  virtual void ReadInput(HostPort& pc) = 0;

  // The same for a key poll (PollKey, or the BIOS keyboard service): the
  // program asks for a key. Most hosts make no difference; the scripted run
  // ends here, once its script has nothing left, rather than at a mouse read
  // that the program makes on its way to its next key poll.
  virtual void ReadKeyInput(HostPort& pc) { ReadInput(pc); }

  // The same for a position read (mouse function 3): the program samples the
  // pointer. A real-time host hands over one queued motion report per
  // position read, so a loop that samples the pointer sees every report.
  virtual void ReadPointerInput(HostPort& pc) { ReadInput(pc); }

  // A timed wait (Pause): returns at `deadlineMs` or as soon as a key has been
  // pressed during the wait, whichever comes first. Other input that falls due
  // meanwhile is delivered too.
  virtual void Wait(HostPort& pc, std::uint64_t deadlineMs) = 0;

  // Milliseconds since the start of the run (virtual in the scripted run).
  virtual std::uint64_t NowMs() const = 0;

  // The next input read or wait must not sleep past `deadlineMs` (host
  // milliseconds): the program has work due then, such as a recovery copy to
  // write. A host that never sleeps may ignore it. It holds for the next
  // read or wait only.
  virtual void WakeBy(std::uint64_t deadlineMs) { static_cast<void>(deadlineMs); }

  // A line for the person at the display that is no part of the PC's screen
  // (a recovery copy that cannot be kept): a window draws it over the
  // message line of the frame it shows, in the editor's own font, until the
  // next keystroke, leaving the pages as they are. A host without a display
  // may ignore it; the same line also goes to WriteConsole.
  virtual void ShowNotice(std::string_view text) { static_cast<void>(text); }

  // The bell: a short tone, or a count.
  virtual void Bell() = 0;

  // The program is about to end or to block outside ReadInput: show the
  // display as it is now.
  virtual void Flush(HostPort& pc) = 0;

  // Text for the person who started the program, beside the emulated
  // display: the fatal report's lines, a refused display, why a file
  // operation failed. Whole lines, each ending in '\n'. A window host writes
  // it to its terminal; a scripted run to the stream it was given.
  virtual void WriteConsole(std::string_view text) = 0;
};

}  // namespace pm

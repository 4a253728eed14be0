#include "app/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace pm {
namespace {

volatile std::sig_atomic_t received = 0;
int wakePipe[2] = {-1, -1};

constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT};

extern "C" void NoteEndingSignal(int signal) {
  if (received == 0) received = signal;
  // write is async-signal-safe; a full pipe already wakes its reader.
  const char byte = static_cast<char>(signal);
  const int savedErrno = errno;
  [[maybe_unused]] const ssize_t ignored = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

void InstallEndingSignals() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = NoteEndingSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls: a signal that arrives in the middle of a save's
  // write lets it finish; the run ends at the next input read.
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndingSignals) sigaction(signal, &action, nullptr);
  std::signal(SIGXFSZ, SIG_IGN);
  // Standard error may be a pipe whose reader has gone (pixmason 2>&1 | less,
  // then less quit): a message written there fails, and must not end the run.
  std::signal(SIGPIPE, SIG_IGN);
}

int EndingSignal() { return received; }

int EndingSignalWakeFd() { return wakePipe[0]; }

const char* EndingSignalName(int signal) {
  switch (signal) {
    case SIGHUP:
      return "SIGHUP";
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    default:
      return "a signal";
  }
}

void EndBySignalIfReceived() {
  const int signal = received;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

}  // namespace pm

#include "app/window_run.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>

#include "app/ending_signals.h"
#include "app/exit_status.h"
#include "app/program.h"
#include "app/recovery_copy.h"
#include "app/run_report.h"
#include "platform/hosts/window_host.h"
#include "platform/standard_streams.h"

namespace pm {
namespace {

// A thread that waits for an ending signal and interrupts the host. It ends
// with the run: its destructor wakes it through a pipe of its own.
class SignalWaker {
 public:
  explicit SignalWaker(WindowHost& host) : host_(host) {
    if (pipe2(stop_, O_CLOEXEC) != 0 || EndingSignalWakeFd() < 0) return;
    thread_ = std::thread([this] {
      pollfd waits[2] = {{EndingSignalWakeFd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
      for (;;) {
        if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
        if ((waits[1].revents & POLLIN) != 0) return;
        if ((waits[0].revents & POLLIN) != 0 && EndingSignal() != 0) {
          host_.Interrupt();
          return;
        }
      }
    });
  }
  ~SignalWaker() {
    if (thread_.joinable()) {
      const char byte = 0;
      [[maybe_unused]] const ssize_t ignored = write(stop_[1], &byte, 1);
      thread_.join();
    }
    for (const int fd : stop_) {
      if (fd >= 0) close(fd);
    }
  }
  SignalWaker(const SignalWaker&) = delete;
  SignalWaker& operator=(const SignalWaker&) = delete;

 private:
  WindowHost& host_;
  int stop_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace

int RunWindow(const CommandLine& commandLine, const std::optional<Sheet>& startSheet, const std::string& startProblem) {
  std::string error;
  std::unique_ptr<WindowHost> host = WindowHost::Open(WindowOptions{commandLine.scale}, error);
  if (!host) {
    WriteStandardError("pixmason: no display to open a window on (" + error +
                       "); use pixmason --headless --script FILE to run without one\n");
    return exit_status::kHostFailed;
  }
  if (host->Scale() != commandLine.scale) {
    WriteStandardError("pixmason: --scale " + std::to_string(commandLine.scale) +
                       " does not fit the desktop; using --scale " + std::to_string(host->Scale()) + "\n");
  }
  ProgramOptions options;
  options.stateDirectory = commandLine.stateDirectory.empty() ? DefaultStateDirectory() : commandLine.stateDirectory;
  options.watchSignals = true;
  options.realTime = true;
  options.startMessage = startProblem;
  ProgramRun program(*host, commandLine.machine, options);
  program.editor.startSheet = startSheet;
  ProgramResult result;
  {
    // The window may sleep in the middle of a read, a pause or the close
    // question; a signal wakes it through this thread, which the handler
    // wakes through its pipe.
    const SignalWaker waker(*host);
    result = program.Run();
  }
  WriteStandardError(EndingMessage(result));
  return ExitStatusOf(result.exit);
}

}  // namespace pm

// Test support: a private X server (Xvfb) for the window tests, the
// processes started on it, and what xdotool and tests/support/xwindow.py do
// there: type, click, read a window's pixels, ask it to close. Every wait
// here waits for something (a file descriptor, a process's end, a condition
// polled with a deadline), never for a fixed time.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/shell.h"
#include "support/whole_file.h"

namespace pm::test {

using Clock = std::chrono::steady_clock;

// A child process with a pidfd, so its end can be waited for with poll().
// It leads a process group of its own: SDL shows a message box from a forked
// child, and stopping must take that along too.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { Stop(); }

  // argv[0] is a path. `environment` entries ("NAME=value") are added to this
  // process's environment; output goes to `logFile`. `keepFd` stays open in
  // the child under the same number.
  bool Start(const std::vector<std::string>& argv, const std::filesystem::path& directory,
             const std::vector<std::string>& environment, const std::filesystem::path& logFile, int keepFd = -1) {
    exited_ = false;
    exitStatus_ = -1;
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      setpgid(0, 0);
      if (chdir(directory.c_str()) != 0) _exit(126);
      int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
      }
      int null = open("/dev/null", O_RDONLY);
      if (null >= 0) dup2(null, STDIN_FILENO);
      for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
      if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    return pidfd_ >= 0;
  }

  int Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && !exited_; }

  // Waits up to `timeout` for the process to end; true when it has, with
  // its exit status (or 128 + signal) in ExitStatus().
  bool WaitForExit(std::chrono::milliseconds timeout) {
    if (exited_) return true;
    if (pid_ <= 0) return false;
    pollfd fd{pidfd_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return false;
    exited_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    close(pidfd_);
    return true;
  }
  int ExitStatus() const { return exitStatus_; }

  // Ends the whole group at once. A polite SIGTERM would not do: SDL turns
  // it into a quit request, which the editor may answer with a question.
  void Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    WaitForExit(std::chrono::seconds(5));
  }

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool exited_ = false;
  int exitStatus_ = -1;
};

// Xvfb on a display number it picks itself and reports through -displayfd
// once it accepts clients. The server and every program run on it get a
// home and XDG directories of their own under the log directory, so no
// user's settings and no earlier run can change what a test sees.
class VirtualDisplay {
 public:
  bool Start(const std::filesystem::path& logDirectory) {
    auto xvfb = FindOnPath("Xvfb");
    if (!xvfb) return false;
    variables_ = PrivateHomeVariables(logDirectory / "home");
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    bool started = server_.Start({xvfb->string(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
                                  "1600x1200x24", "-nolisten", "tcp", "-noreset"},
                                 logDirectory, variables_, logDirectory / "xvfb.log", pipeFds[1]);
    close(pipeFds[1]);
    std::string number;
    pollfd fd{pipeFds[0], POLLIN, 0};
    while (started && poll(&fd, 1, 20000) > 0) {
      char c = 0;
      if (read(pipeFds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) return false;
    name_ = ":" + number;
    variables_.push_back("DISPLAY=" + name_);
    return true;
  }
  const std::string& Name() const { return name_; }
  // The environment of a program run on the display: DISPLAY, HOME and the
  // XDG directories, as NAME=value entries.
  const std::vector<std::string>& Environment() const { return variables_; }

 private:
  ChildProcess server_;
  std::string name_;
  std::vector<std::string> variables_;
};

// Runs one program (with its arguments, shell-quoted) on `display`,
// returning its standard output; the exit status goes to `status` when given.
inline std::string RunOn(const VirtualDisplay& display, const std::string& command, int* status = nullptr) {
  // No tool may hang a test: xdotool's --sync waits have no end of their own.
  std::string full = "env";
  for (const std::string& variable : display.Environment()) full += " " + ShellQuote(variable);
  full += " timeout 60 " + command + " 2>/dev/null";
  std::string output;
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  int raw = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return output;
}

// Polls `condition` until it holds or `timeout` passes. Each check is a real
// probe (a screenshot, a directory listing), so the loop is paced by it; a
// short pause keeps a cheap probe from spinning.
inline bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The visible window whose title is exactly `title`, other than `except`;
// 0 when there is none.
inline unsigned long FindWindow(const VirtualDisplay& display, const std::string& title, unsigned long except = 0) {
  std::string ids = RunOn(display, "xdotool search --onlyvisible --name " + ShellQuote("^" + title + "$"));
  std::size_t start = 0;
  while (start < ids.size()) {
    std::size_t end = ids.find('\n', start);
    if (end == std::string::npos) end = ids.size();
    unsigned long id = std::strtoul(ids.substr(start, end - start).c_str(), nullptr, 10);
    if (id != 0 && id != except) return id;
    start = end + 1;
  }
  return 0;
}

inline std::string XWindowScript() { return ShellQuote(std::string(PM_SOURCE_DIR) + "/tests/support/xwindow.py"); }

// The dialogs of `owner` (windows transient for it), such as a message box.
inline std::vector<unsigned long> DialogsOf(const VirtualDisplay& display, unsigned long owner) {
  std::vector<unsigned long> windows;
  std::string ids = RunOn(display, "python3 " + XWindowScript() + " transients " + std::to_string(owner));
  std::size_t start = 0;
  while (start < ids.size()) {
    std::size_t end = ids.find('\n', start);
    if (end == std::string::npos) end = ids.size();
    unsigned long id = std::strtoul(ids.substr(start, end - start).c_str(), nullptr, 10);
    if (id != 0) windows.push_back(id);
    start = end + 1;
  }
  return windows;
}

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, row after row
};

// The window's pixels through xwindow.py, read from the binary PPM it writes.
inline bool ReadWindowPicture(const VirtualDisplay& display, unsigned long window, const std::filesystem::path& file,
                              WindowPicture& picture) {
  int status = -1;
  RunOn(display, "python3 " + XWindowScript() + " shot " + std::to_string(window) + " " + ShellQuote(file.string()),
        &status);
  if (status != 0) return false;
  std::string ppm = ReadWholeFile(file);
  int maxValue = 0;
  int consumed = 0;
  if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &picture.width, &picture.height, &maxValue, &consumed) != 3) {
    return false;
  }
  std::size_t start = static_cast<std::size_t>(consumed) + 1;
  std::size_t size = static_cast<std::size_t>(picture.width) * picture.height * 3;
  if (ppm.size() < start + size) return false;
  picture.rgb.assign(ppm.begin() + static_cast<std::ptrdiff_t>(start),
                     ppm.begin() + static_cast<std::ptrdiff_t>(start + size));
  return true;
}

inline bool CloseWindow(const VirtualDisplay& display, unsigned long window) {
  int status = -1;
  RunOn(display, "python3 " + XWindowScript() + " close " + std::to_string(window), &status);
  return status == 0;
}

}  // namespace pm::test

// Test support: the real pixmason executable run as a child process, for the
// tests that check what a user running it gets: its files, its output, its
// exit status, and the screenshot and report of a scripted run.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace pm::test {

struct BinaryRun {
  int exitStatus = -1;
  std::string standardOutput;
  std::string standardError;
  std::map<std::string, std::string> report;  // the --report lines
  Page shot;                                  // the --shot PNG, decoded
  bool haveShot = false;
};

// Runs the real executable: pixmason --headless --script FILE --shot PNG
// --report FILE [extraArguments], in `directory` (created if missing).
// The script, shot and report files live outside `directory`, so it holds
// only what the program itself wrote. extraArguments are split at spaces.
BinaryRun RunPixmason(const std::string& script, const std::string& extraArguments = "",
                      const std::string& directory = ".");

// Runs the real executable with `arguments` (without its own name) in
// `directory`, `standardInput` as its standard input, and this process's
// environment with `environmentChanges` made (a variable mapped to nothing is
// removed); waits for it to end.
struct ProcessRun {
  int exitStatus = -1;  // 128 + the signal when a signal ended it
  std::string standardOutput;
  std::string standardError;
};
ProcessRun RunProcess(const std::vector<std::string>& arguments, const std::string& standardInput = "",
                      const std::string& directory = ".",
                      const std::map<std::string, std::optional<std::string>>& environmentChanges = {});

// The same with everything spelt out. The child starts with every signal at
// its default action and none blocked, as from a shell, whatever this test
// process ignores (a file-size limit's SIGXFSZ above all).
struct ProcessOptions {
  std::vector<std::string> arguments;  // pixmason's, without its name
  std::string standardInput;
  std::string directory = ".";
  std::map<std::string, std::optional<std::string>> environmentChanges;
  // A command that runs the executable, its arguments before the
  // executable's path: {"setpriv", "--reuid=...", "--"}, {"bash", "-c", ...}.
  std::vector<std::string> wrapper;
  // The executable to run; empty for the one this build made.
  std::string executable;
  // Standard error a pipe whose reader has already gone, as after
  // `pixmason 2>&1 | less` and quitting less: every write to it fails with
  // EPIPE. standardError is then empty.
  bool standardErrorClosed = false;
};
ProcessRun RunProcess(const ProcessOptions& options);

}  // namespace pm::test

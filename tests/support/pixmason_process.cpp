/*
 * Runs an executable as a child process and collects its exit status and output through files in a
 * scratch folder. RunPixmason writes the script, adds the headless arguments and calls RunProcess,
 * then reads back whatever report and screenshot exist. RunProcess builds the argument list,
 * environment, redirections and signal state before spawning, waits for the child, and only then
 * reads its output files.
 */
#include "support/pixmason_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "support/scratch_directory.h"
#include "support/shot_reader.h"
#include "support/whole_file.h"

extern char** environ;

namespace pm::test {
namespace {

namespace fs = std::filesystem;

// A private folder for one run's own files.
std::string RunFolderName() {
  // Shared by both kinds of run, so RunPixmason's folder and the one its nested RunProcess makes
  // get different names, such as run_0 and run_1.
  static std::atomic<int> runs{0};
  return "run_" + std::to_string(runs.fetch_add(1));
}

std::map<std::string, std::string> ParseReport(const std::string& text) {
  std::map<std::string, std::string> report;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Splits at the first ": ", so a value may contain another one: "a: b: c" gives key "a" and
    // value "b: c". A repeated key keeps its last value.
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) {
      ADD_FAILURE() << "a report line without \": \": " << line;
      continue;
    }
    report[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return report;
}

}  // namespace

ProcessRun RunProcess(const std::vector<std::string>& arguments, const std::string& standardInput,
                      const std::string& directory,
                      const std::map<std::string, std::optional<std::string>>& environmentChanges) {
  return RunProcess(ProcessOptions{arguments, standardInput, directory, environmentChanges, {}, {}});
}

ProcessRun RunProcess(const ProcessOptions& options) {
  const std::string& directory = options.directory;
  const auto& environmentChanges = options.environmentChanges;
  ProcessRun run;
  const ScratchDirectory folder(RunFolderName());
  const fs::path input = fs::path(folder.Path()) / "stdin", output = fs::path(folder.Path()) / "stdout",
                 errors = fs::path(folder.Path()) / "stderr";
  WriteWholeFile(input, options.standardInput);
  fs::create_directories(directory);

  std::vector<std::string> command = options.wrapper;
  command.push_back(options.executable.empty() ? std::string(PM_PIXMASON) : options.executable);
  command.insert(command.end(), options.arguments.begin(), options.arguments.end());
  // These pointers refer to the strings inside `command`, which must stay unchanged until the
  // spawn. The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    // Inherited entries for every changed name are dropped here, and the loop below adds back
    // those with a value. A name mapped to nothing therefore disappears, and no name is set twice.
    if (!environmentChanges.contains(entry.substr(0, entry.find('=')))) environment.push_back(entry);
  }
  for (const auto& [name, value] : environmentChanges) {
    if (value) environment.push_back(name + "=" + *value);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int closedPipe[2] = {-1, -1};
  // Close-on-exec keeps the original write end out of the started program; the copy dup2 makes on
  // standard error stays open.
  if (options.standardErrorClosed && pipe2(closedPipe, O_CLOEXEC) == 0) {
    close(closedPipe[0]);
    posix_spawn_file_actions_adddup2(&actions, closedPipe[1], STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // File actions run in the order added, so the redirections above are opened before the child
  // changes directory, and relative paths there still resolve against this process's directory.
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags the spawn ignores both signal sets.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  // Searches PATH when argv[0] has no slash, so a wrapper can be a bare command name. Failure
  // comes back as the returned error number, not through errno.
  const int spawned = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (closedPipe[1] >= 0) close(closedPipe[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "could not start " << argv[0] << ": " << std::strerror(spawned);
    return run;
  }
  int status = 0;
  // A signal handled here can interrupt the wait, which is then simply repeated.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  // The shell's convention: a child ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status)) run.exitStatus = 128 + WTERMSIG(status);
  run.standardOutput = ReadWholeFile(output);
  if (!options.standardErrorClosed) run.standardError = ReadWholeFile(errors);
  return run;
}

BinaryRun RunPixmason(const std::string& script, const std::string& extraArguments, const std::string& directory) {
  const ScratchDirectory folder(RunFolderName());
  const fs::path scriptPath = fs::path(folder.Path()) / "script", shotPath = fs::path(folder.Path()) / "shot.png",
                 reportPath = fs::path(folder.Path()) / "report";
  WriteWholeFile(scriptPath, script);
  std::vector<std::string> arguments = {"--headless",      "--script", scriptPath.string(), "--shot",
                                        shotPath.string(), "--report", reportPath.string()};
  std::istringstream extra(extraArguments);
  for (std::string word; extra >> word;) arguments.push_back(word);

  ProcessRun process = RunProcess(arguments, "", directory);
  BinaryRun run;
  run.exitStatus = process.exitStatus;
  run.standardOutput = std::move(process.standardOutput);
  run.standardError = std::move(process.standardError);
  // A run that ends early may leave neither file; the report then stays empty and haveShot false.
  if (fs::exists(reportPath)) run.report = ParseReport(ReadWholeFile(reportPath));
  if (fs::exists(shotPath)) {
    run.shot = ReadShot(shotPath.string());
    run.haveShot = true;
  }
  return run;
}

}  // namespace pm::test

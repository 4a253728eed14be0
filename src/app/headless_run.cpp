#include "app/headless_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "app/ending_signals.h"
#include "app/exit_status.h"
#include "app/run_report.h"
#include "app/scripted_session.h"
#include "platform/hosts/png_writer.h"
#include "platform/standard_streams.h"

namespace pm {
namespace {

// The script's descriptor: standard input for "-", else the file opened.
int OpenScript(const std::string& path) {
  if (path == "-") return STDIN_FILENO;
  return open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// A script that can be read twice (a file, standard input redirected from
// one) is read through once first, so a mistake anywhere refuses the run
// before anything happens; the run then reads it again from its start. A
// pipe can only be read as the run goes.
bool CheckWholeScript(int fd, std::string& error) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return true;
  const off_t start = lseek(fd, 0, SEEK_CUR);
  if (start < 0) return true;
  ScriptReader reader(fd);
  reader.CheckToEnd();
  error = reader.Error();
  return lseek(fd, start, SEEK_SET) == start && error.empty();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int RunHeadless(const CommandLine& commandLine, const std::optional<Sheet>& startSheet) {
  const std::string scriptName = commandLine.scriptPath == "-" ? "standard input" : commandLine.scriptPath;
  const int fd = OpenScript(commandLine.scriptPath);
  if (fd < 0) {
    WriteStandardError("pixmason: cannot read the script " + scriptName + "\n");
    return exit_status::kHostFailed;
  }
  std::string scriptError;
  if (!CheckWholeScript(fd, scriptError)) {
    WriteStandardError("pixmason: " + scriptName + ": " + scriptError + "\n");
    if (fd != STDIN_FILENO) close(fd);
    return exit_status::kBadInput;
  }

  StandardErrorStream console;
  // A signal stops the wait for more of a script that arrives slowly.
  ScriptedSession session(StreamedScript(std::make_unique<ScriptReader>(fd, EndingSignalWakeFd())),
                          {.machine = commandLine.machine,
                           .console = &console,
                           .startSheet = startSheet,
                           // Recovery copies only where the command line asks
                           // for them, so scripts and tests never touch the
                           // user's own.
                           .program = {.stateDirectory = commandLine.stateDirectory, .watchSignals = true}});
  const SessionReport report = session.Run();
  const ProgramResult& result = report.result;
  if (fd != STDIN_FILENO) close(fd);
  // A script read as the run went may turn out bad part-way: the run stops
  // there and counts as refused, with nothing written.
  if (!report.scriptError.empty()) {
    WriteStandardError("pixmason: " + scriptName + ": " + report.scriptError + "\n");
    return exit_status::kBadInput;
  }
  WriteStandardError(EndingMessage(result));

  int status = ExitStatusOf(result.exit);
  bool outputsWritten = true;
  for (const std::string& failure : report.shotFailures) {
    WriteStandardError("pixmason: cannot write " + failure + "\n");
    outputsWritten = false;
  }
  if (!commandLine.shotPath.empty()) {
    std::string error;
    if (!WritePagePng(commandLine.shotPath, session.machine().screen().LastShownGraphicsPage(), error)) {
      WriteStandardError("pixmason: cannot write the screenshot " + commandLine.shotPath + ": " + error + "\n");
      outputsWritten = false;
    }
  }
  if (!commandLine.reportPath.empty() && !WriteTextFile(commandLine.reportPath, FormatReport(result))) {
    WriteStandardError("pixmason: cannot write the report " + commandLine.reportPath + "\n");
    outputsWritten = false;
  }
  if (!outputsWritten && status == exit_status::kOk) status = exit_status::kHostFailed;
  return status;
}

}  // namespace pm

#include "app/headless_run.h"

#include <fstream>
#include <iostream>
#include <iterator>

#include "app/exit_status.h"
#include "app/run_report.h"
#include "app/scripted_session.h"
#include "platform/hosts/png_writer.h"

namespace pm {
namespace {

bool ReadScriptText(const std::string& path, std::string& text) {
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return !std::cin.bad();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int RunHeadless(const CommandLine& commandLine, const ImageArray& startImage) {
  const std::string scriptName = commandLine.scriptPath == "-" ? "standard input" : commandLine.scriptPath;
  std::string text;
  if (!ReadScriptText(commandLine.scriptPath, text)) {
    std::cerr << "pixmason: cannot read the script " << scriptName << "\n";
    return exit_status::kHostFailed;
  }
  ScriptParse parse = ParseScript(text);
  if (!parse.ok) {
    std::cerr << "pixmason: " << scriptName << ": " << parse.error << "\n";
    return exit_status::kBadInput;
  }

  ScriptedSession session(std::move(parse.script),
                          {.machine = commandLine.machine, .console = &std::cerr, .startImage = startImage});
  const SessionReport report = session.Run();
  const ProgramResult& result = report.result;

  int status = ExitStatusOf(result.exit);
  bool outputsWritten = true;
  for (const std::string& failure : report.shotFailures) {
    std::cerr << "pixmason: cannot write " << failure << "\n";
    outputsWritten = false;
  }
  if (!commandLine.shotPath.empty()) {
    std::string error;
    if (!WritePagePng(commandLine.shotPath, session.machine().screen().LastShownGraphicsPage(), error)) {
      std::cerr << "pixmason: cannot write the screenshot " << commandLine.shotPath << ": " << error << "\n";
      outputsWritten = false;
    }
  }
  if (!commandLine.reportPath.empty() && !WriteTextFile(commandLine.reportPath, FormatReport(result))) {
    std::cerr << "pixmason: cannot write the report " << commandLine.reportPath << "\n";
    outputsWritten = false;
  }
  if (!outputsWritten && status == exit_status::kOk) status = exit_status::kHostFailed;
  return status;
}

}  // namespace pm

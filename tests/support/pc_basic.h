// Test support: PC-BASIC as an oracle for the files the editor writes: a program is run in a
// directory with no window, and what it leaves on its screen is read back with
// POINT into a text file there. The interpreter speaks line-numbered GW-BASIC,
// so the editor's unnumbered programs get numbers first.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/shell.h"
#include "support/whole_file.h"

namespace pm::test {

// The lines of a CR LF text, without their line ends.
inline std::vector<std::string> SplitCrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// QuickBASIC's "DIM NAME( n ) AS INTEGER" is not GW-BASIC; DEFINT on the
// name's first letter declares the same integer array there. Every other line
// is left exactly as written.
inline std::string ToGwBasicDeclaration(const std::string& line) {
  const std::string dim = "DIM ";
  const std::string asInteger = " AS INTEGER";
  if (line.rfind(dim, 0) != 0 || line.size() <= dim.size() + asInteger.size() ||
      line.compare(line.size() - asInteger.size(), asInteger.size(), asInteger) != 0) {
    return line;
  }
  return "DEFINT " + line.substr(dim.size(), 1) + ":" + line.substr(0, line.size() - asInteger.size());
}

// Lines that write POINT of every pixel of the rectangle (x, y) .. (x + w - 1,
// y + h - 1) and of a ring `margin` pixels wide around it, row by row, one
// number a line, into `fileName`, then end the interpreter. They print nothing
// on the screen, which would paint over the picture.
inline std::vector<std::string> PointReadback(int x, int y, int width, int height, int margin,
                                              const std::string& fileName) {
  std::ostringstream loop;
  loop << "FOR PY=" << y - margin << " TO " << y + height - 1 + margin << ":FOR PX=" << x - margin << " TO "
       << x + width - 1 + margin << ":PRINT #1,POINT(PX,PY):NEXT:NEXT";
  return {"OPEN \"" + fileName + "\" FOR OUTPUT AS 1", loop.str(), "CLOSE 1", "SYSTEM"};
}

struct BasicRun {
  int status = -1;
  std::string screenOutput;  // what the program printed, errors included
};

// Runs the interpreter in `directory` with `arguments` (already quoted for
// the shell) and no window; -q ends it on an error too, so a faulty program
// cannot leave it waiting for input. It gets its own HOME and XDG
// directories inside `directory`, so nothing of this machine's user settings
// reaches it. What it prints goes to `outputName` there.
inline BasicRun RunPcBasic(const std::filesystem::path& directory, const std::string& arguments,
                           const std::string& outputName) {
  std::string environment;
  // Appended piece by piece: GCC 12's -Wrestrict misreads `" " + string`
  // in an optimised build.
  for (const std::string& variable : PrivateHomeVariables(directory / ".home")) {
    environment += ' ';
    environment += ShellQuote(variable);
  }
  std::string command = "cd " + ShellQuote(directory.string()) + " && env" + environment + " timeout 60 pcbasic " +
                        arguments + " -n -q -o " + ShellQuote(outputName) + " </dev/null >/dev/null 2>&1";
  BasicRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.screenOutput = ReadWholeFile(directory / outputName);
  return run;
}

// Runs `program`, a whole numbered program text, in `directory` as
// `programName`, as RunPcBasic does.
inline BasicRun RunNumberedBasic(const std::filesystem::path& directory, const std::string& programName,
                                 const std::string& program) {
  std::ofstream(directory / programName, std::ios::binary) << program;
  return RunPcBasic(directory, ShellQuote(programName), programName + ".out");
}

// Types `commands` at the interpreter's prompt in `directory`, one after the
// other, as a user would (LOAD, RENUM, MERGE, RUN ...), as RunPcBasic does.
inline BasicRun RunBasicCommands(const std::filesystem::path& directory, const std::vector<std::string>& commands) {
  std::string joined;
  for (const std::string& command : commands) {
    if (!joined.empty()) joined += ':';
    joined += command;
  }
  return RunPcBasic(directory, "-e " + ShellQuote(joined), "COMMANDS.out");
}

// Numbers `lines` 10, 20, ... and runs them as RunNumberedBasic does.
inline BasicRun RunBasic(const std::filesystem::path& directory, const std::string& programName,
                         const std::vector<std::string>& lines) {
  std::string program;
  int number = 10;
  for (const std::string& line : lines) {
    program += std::to_string(number) + " " + line + "\r\n";
    number += 10;
  }
  return RunNumberedBasic(directory, programName, program);
}

// The whole numbers of a text file, in order.
inline std::vector<int> ReadNumbers(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<int> numbers;
  int value = 0;
  while (in >> value) numbers.push_back(value);
  return numbers;
}

// DATA lines holding `words`, a dozen to a line.
inline std::vector<std::string> DataLines(const std::vector<std::int16_t>& words) {
  constexpr std::size_t kWordsPerLine = 12;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < words.size(); i += kWordsPerLine) {
    std::string line = "DATA ";
    for (std::size_t k = i; k < words.size() && k < i + kWordsPerLine; ++k) {
      if (k > i) line += ",";
      line += std::to_string(words[k]);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace pm::test

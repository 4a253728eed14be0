// Test support: finding a program on PATH, a private home for it, and quoting
// words for the shell, for the tests that run real programs beside the
// editor.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pm::test {

// The full path of `name` on PATH, or nothing.
inline std::optional<std::filesystem::path> FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    std::error_code error;
    auto status = std::filesystem::status(candidate, error);
    if (!error && std::filesystem::is_regular_file(status) &&
        (status.permissions() & std::filesystem::perms::owner_exec) != std::filesystem::perms::none) {
      return candidate;
    }
  }
  return std::nullopt;
}

// HOME and the XDG directories for a program a test runs, all inside `home`
// (created here), as NAME=value entries: no user's settings and no earlier
// run can change what the program does.
inline std::vector<std::string> PrivateHomeVariables(const std::filesystem::path& home) {
  std::vector<std::string> variables = {"HOME=" + home.string()};
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
    const std::filesystem::path directory = home / name;
    std::filesystem::create_directories(directory);
    std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
    variables.push_back(std::string(name) + "=" + directory.string());
  }
  return variables;
}

inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace pm::test

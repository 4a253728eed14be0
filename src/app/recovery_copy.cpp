#include "app/recovery_copy.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "files/formats/safe_file_write.h"
#include "platform/working_directory.h"

namespace pm {
namespace {

constexpr std::string_view kFirstLine = "pixmason recovery copy 1";
constexpr const char* kHexDigits = "0123456789ABCDEF";

// FNV-1a: stable across runs and builds, which std::hash is not.
std::uint64_t PathHash(const std::string& path) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : path) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// The directory's last part, reduced to characters that are safe in a name.
std::string ReadablePart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty()) last = "root";
  if (last.size() > 40) last.resize(40);
  for (char& c : last) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!plain) c = '_';
  }
  if (last.front() == '.') last.front() = '_';
  return last;
}

bool MakeDirectories(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

std::string Format(const RecoveryDrawing& drawing, const std::string& workingDirectoryPath) {
  std::string text(kFirstLine);
  text += "\ndirectory " + workingDirectoryPath + "\n";
  text += "currentColour " + std::to_string(drawing.currentColour) + "\n";
  text += "backgroundColour " + std::to_string(drawing.drawing.background) + "\n";
  for (int y = 0; y < kDrawingHeight; ++y) {
    for (int x = 0; x < kDrawingWidth; ++x) text += kHexDigits[drawing.drawing.At(x, y) & 0x0F];
    text += '\n';
  }
  return text;
}

bool ReadColour(std::istream& in, const std::string& name, int& colour) {
  std::string word;
  return in >> word >> colour && word == name && colour >= 0 && colour <= 15;
}

}  // namespace

std::string DefaultStateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/pixmason";
  std::string home;
  if (const char* variable = std::getenv("HOME"); variable != nullptr && variable[0] != '\0') {
    home = variable;
  } else if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    home = entry->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.local/state/pixmason";
}

RecoveryStore::RecoveryStore(std::string stateDirectory, std::string workingDirectoryPath)
    : stateDirectory_(std::move(stateDirectory)), workingDirectoryPath_(std::move(workingDirectoryPath)) {
  // A relative --state-dir is taken from where the program started, once,
  // so the path it names on standard error holds from anywhere.
  std::error_code ignored;
  if (!stateDirectory_.empty()) stateDirectory_ = std::filesystem::absolute(stateDirectory_, ignored).string();
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PathHash(workingDirectoryPath_)));
  copyName_ = ReadablePart(workingDirectoryPath_) + "-" + hash + ".recovery";
  copyPath_ = stateDirectory_ + "/" + copyName_;
}

std::optional<RecoveryDrawing> RecoveryStore::Read() const {
  std::ifstream file(copyPath_, std::ios::binary);
  if (!file) return std::nullopt;
  std::string line;
  if (!std::getline(file, line) || line != kFirstLine) return std::nullopt;
  if (!std::getline(file, line) || line != "directory " + workingDirectoryPath_) return std::nullopt;
  RecoveryDrawing drawing;
  if (!ReadColour(file, "currentColour", drawing.currentColour) ||
      !ReadColour(file, "backgroundColour", drawing.drawing.background)) {
    return std::nullopt;
  }
  for (int y = 0; y < kDrawingHeight; ++y) {
    std::string row;
    if (!(file >> row) || row.size() != static_cast<std::size_t>(kDrawingWidth)) return std::nullopt;
    for (int x = 0; x < kDrawingWidth; ++x) {
      const char* digit = std::strchr(kHexDigits, row[x]);
      if (digit == nullptr || row[x] == '\0') return std::nullopt;
      drawing.drawing.Set(x, y, static_cast<int>(digit - kHexDigits));
    }
  }
  return drawing;
}

bool RecoveryStore::Write(const RecoveryDrawing& drawing, std::string& error) const {
  if (!MakeDirectories(stateDirectory_)) {
    error = "cannot make " + stateDirectory_ + ": " + std::strerror(errno);
    return false;
  }
  // The program's safe writer: a temporary beside the copy, flushed, put in
  // place and the directory flushed, so after a crash of the machine the
  // copy is the old one or the new one, never an empty file. The copy is the
  // user's alone.
  const WorkingDirectory directory(stateDirectory_);
  if (const FileResult failed =
          WriteFileSafely(directory, copyName_, Format(drawing, workingDirectoryPath_), StagedFile::NewFile::Private)) {
    error = failed->message + ": " + failed->detail;
    return false;
  }
  return true;
}

void RecoveryStore::Remove() const { unlink(copyPath_.c_str()); }

}  // namespace pm

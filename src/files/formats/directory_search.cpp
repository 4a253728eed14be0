#include "files/formats/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

namespace pm {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  return upper;
}

// '*' any run of characters, '?' any one character, everything else itself
// in either case. Iterative, backtracking only to the last '*'.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

void DirectorySearch::FindFirstMatch(const std::string& pattern, int attributes, int& status) {
  matches_.clear();
  next_ = 0;
  // The pattern arrives as DOS wants it, ended by a zero byte.
  const std::string_view wanted = std::string_view(pattern).substr(0, pattern.find('\0'));
  if (wanted.empty()) {
    status = kSearchEmptyPattern;
    return;
  }
  const int listFd = directory_.Fd() < 0 ? -1 : openat(directory_.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* directory = listFd < 0 ? nullptr : fdopendir(listFd);
  if (directory == nullptr) {
    if (listFd >= 0) close(listFd);
    status = kSearchPathNotFound;
    return;
  }
  const bool withHidden = (attributes & kAttributeHidden) != 0;
  const bool withDirectories = (attributes & kAttributeDirectory) != 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // Unix hides dot files the way DOS hid files with the hidden attribute.
    if (name.front() == '.' && !withHidden) continue;
    if (!MatchesPattern(wanted, name)) continue;
    struct stat info {};
    if (fstatat(directory_.Fd(), entry->d_name, &info, 0) != 0) continue;  // vanished, or a dangling link
    const bool isDirectory = S_ISDIR(info.st_mode);
    if (isDirectory ? !withDirectories : !S_ISREG(info.st_mode)) continue;
    matches_.emplace_back(name);
  }
  closedir(directory);
  // The file system's own order means nothing to a user; name order does.
  std::sort(matches_.begin(), matches_.end(), [](const std::string& a, const std::string& b) {
    const std::string upperA = UpperCase(a), upperB = UpperCase(b);
    return upperA != upperB ? upperA < upperB : a < b;
  });
  FindNextMatch(status);
}

void DirectorySearch::FindNextMatch(int& status) {
  if (next_ >= matches_.size()) {
    status = kSearchNoMoreFiles;
    return;
  }
  ++next_;
  status = 0;
}

void DirectorySearch::GetMatchName(std::string& name, int& length) const {
  if (name.size() < kMatchNameLength) {
    length = -1;
    return;
  }
  const std::string& found = FullMatchName();
  const std::size_t copied = std::min(found.size(), kMatchNameLength);
  name.replace(0, copied, found, 0, copied);
  length = static_cast<int>(copied);
}

const std::string& DirectorySearch::FullMatchName() const {
  static const std::string kNone;
  return next_ == 0 ? kNone : matches_[next_ - 1];
}

}  // namespace pm

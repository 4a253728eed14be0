// The directory search of the current directory by pattern, as DOS offers it:
// first match, next match, the name of the entry last found. Matching is
// case-insensitive; names come in name order (this file system's order means
// nothing to a user). Only ordinary files match: no directories.
#pragma once

#include <string>
#include <vector>

namespace pm {

class DirectorySearch {
 public:
  // status := 0 when a match was found, non-zero otherwise; an empty pattern
  // gives -1. The pattern may end in a zero byte, which is not part of it.
  void FindFirstMatch(const std::string& pattern, int attributes, int& status);
  void FindNextMatch(int& status);
  // Copies the name last found into the first characters of `name`, which
  // must hold at least 12 characters, and sets length; a shorter `name` gets
  // nothing and length := -1. A name longer than 12 characters is cut to 12
  // here; FullMatchName gives the whole name, which is what opens the file.
  void GetMatchName(std::string& name, int& length) const;
  const std::string& FullMatchName() const;

 private:
  std::vector<std::string> matches_;
  std::size_t next_ = 0;
};

}  // namespace pm

// The directory search of the PC's current directory by pattern, as DOS offers it:
// first match, next match, the name of the entry last found. Matching is
// case-insensitive, '*' standing for any run of characters and '?' for any
// one; names come in name order (the upper-cased names' bytes, then the names
// themselves), since this file system's order means nothing to a user. With
// attributes 0 only ordinary files match: no directories, no special files,
// and no hidden (dot) files. Names are given as the file system keeps them,
// in their own case, so that they open as they are.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/working_directory.h"

namespace pm {

// Status codes: 0 is a match; these are the others (DOS's own error numbers
// where it has one).
constexpr int kSearchEmptyPattern = -1;
constexpr int kSearchPathNotFound = 3;  // the directory cannot be read
constexpr int kSearchNoMoreFiles = 18;  // no match, or no further match

// Attribute bits that widen the search beyond ordinary files.
constexpr int kAttributeHidden = 0x02;     // dot files too
constexpr int kAttributeDirectory = 0x10;  // directories too

// The longest name GetMatchName copies, DOS's NAME.EXT.
constexpr std::size_t kMatchNameLength = 12;

class DirectorySearch {
 public:
  // Searches `directory`, which must outlive the search.
  explicit DirectorySearch(const WorkingDirectory& directory) : directory_(directory) {}

  // status := 0 when a match was found, non-zero otherwise; an empty pattern
  // gives -1. The pattern may end in a zero byte, which is not part of it.
  // The matching names are listed once here; FindNextMatch walks that list.
  void FindFirstMatch(const std::string& pattern, int attributes, int& status);
  void FindNextMatch(int& status);
  // Copies the name last found into the first characters of `name`, which
  // must hold at least 12 characters, and sets length; a shorter `name` gets
  // nothing and length := -1. A name longer than 12 characters is cut to 12
  // here; FullMatchName gives the whole name, which is what opens the file.
  // Before any match was found both give the empty name (length 0).
  void GetMatchName(std::string& name, int& length) const;
  const std::string& FullMatchName() const;

 private:
  const WorkingDirectory& directory_;
  std::vector<std::string> matches_;
  std::size_t next_ = 0;
};

}  // namespace pm

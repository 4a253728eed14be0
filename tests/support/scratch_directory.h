// Test support: a fresh empty directory for one test under the test's
// temporary folder. The process id is in its name, so two test programs run
// at once (ctest -j, two build trees) never share one. It is removed when the
// test has passed and kept, for looking at, when it failed.
#pragma once

#include <memory>
#include <string>

#include "platform/working_directory.h"

namespace pm::test {

// It is never entered: a test gives its path to what it runs (the PC's
// directory, a child process's) and reaches its files by File(), so no test
// depends on the process's current directory or changes it.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // `name` inside the directory, as a path that holds wherever the process is.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The directory as the editor's files layer is given it.
  const WorkingDirectory& Directory() const { return *directory_; }

 private:
  std::string path_;
  std::unique_ptr<WorkingDirectory> directory_;
};

}  // namespace pm::test

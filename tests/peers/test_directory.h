// A fresh directory for one part of a test under the temporary folder. The
// process id is in its name, so two suites run at the same time (two build
// trees, ctest -j) never share one. It is removed when the test has passed
// and kept, for looking at, when it failed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace pm::peers {

class TestDirectory {
 public:
  explicit TestDirectory(const std::string& name)
      : path_(std::filesystem::path(testing::TempDir()) / ("peers_" + std::to_string(getpid()) + "_" + name)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestDirectory() {
    if (!testing::Test::HasFailure()) {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pm::peers

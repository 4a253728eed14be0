/*
 * Empties and recreates the directory on construction, and deletes it on destruction unless the
 * current test has recorded a failure.
 */
#include "support/scratch_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace pm::test {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory(const std::string& name) {
  path_ = (fs::path(::testing::TempDir()) / ("pixmason_" + name + "_" + std::to_string(::getpid()))).string();
  // Process ids get reused, so a directory kept earlier may already bear this name.
  fs::remove_all(path_);
  fs::create_directories(path_);
  directory_ = std::make_unique<WorkingDirectory>(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  if (!::testing::Test::HasFailure()) fs::remove_all(path_, ignored);
}

}  // namespace pm::test

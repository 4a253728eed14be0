// Test support: a small tmpfs mounted over a fresh directory, for a disk
// that fills up, turns read-only or carries ACLs and extended attributes of
// its own. Mounting needs root and a kernel that lets this process mount;
// where it cannot, Mounted() is false and the test is skipped.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace pm::test {

class TinyDisk {
 public:
  explicit TinyDisk(const std::string& parent, const std::string& options = "size=64k") : path_(parent + "/disk") {
    std::filesystem::create_directory(path_);
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~TinyDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return path_; }
  const std::string& WhyNot() const { return why_; }

  // Writes a filler file until the file system refuses another byte.
  void Fill() const {
    std::FILE* filler = std::fopen((path_ + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(512, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  void MakeReadOnly() const {
    ASSERT_EQ(mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
  }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace pm::test

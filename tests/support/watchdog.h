// Test support: a run that takes far longer than any run should has hung; the
// watchdog stops the process with a message rather than leave it to block
// the build.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace pm::test {

// Armed for `limit` from its construction, disarmed by its destruction.
class Watchdog {
 public:
  Watchdog(std::string what, std::chrono::seconds limit)
      : what_(std::move(what)), limit_(limit), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!woken_.wait_for(lock, limit_, [this] { return done_; })) {
      std::fprintf(stderr, "%s has not ended after %lld s: the program hangs\n", what_.c_str(),
                   static_cast<long long>(limit_.count()));
      std::abort();
    }
  }

  std::string what_;
  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace pm::test

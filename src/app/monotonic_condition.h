// The recovery writer's waits, made on the POSIX thread library's own
// condition and monotonic clock. std::condition_variable and
// std::chrono::steady_clock::now are compiled into the shared C++ library,
// in a stretch of its code that nothing else the window does touches: their
// first calls map in another 64 KB of it, for nothing they do better.
#pragma once

#include <pthread.h>

#include <chrono>
#include <mutex>

namespace pm {

// Now on the monotonic clock, the one std::chrono::steady_clock reads, so
// its time points compare with steady_clock's.
std::chrono::steady_clock::time_point MonotonicNow();

// A condition variable for a std::mutex held in a std::unique_lock, whose
// timed waits run on the monotonic clock: setting the system's clock moves
// no deadline.
class MonotonicCondition {
 public:
  MonotonicCondition();
  ~MonotonicCondition();
  MonotonicCondition(const MonotonicCondition&) = delete;
  MonotonicCondition& operator=(const MonotonicCondition&) = delete;

  void NotifyAll();

  // Waits until `ready()` holds; the lock is held whenever it is asked.
  template <class Ready>
  void Wait(std::unique_lock<std::mutex>& lock, Ready ready) {
    while (!ready()) WaitOnce(lock, nullptr);
  }

  // Waits until `ready()` holds or `deadline` has passed; says which.
  template <class Ready>
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline, Ready ready) {
    while (!ready()) {
      if (MonotonicNow() >= deadline) return false;
      WaitOnce(lock, &deadline);
    }
    return true;
  }

 private:
  // One wait, until a notification, a spurious wake-up or the deadline.
  void WaitOnce(std::unique_lock<std::mutex>& lock, const std::chrono::steady_clock::time_point* deadline);

  pthread_cond_t condition_;
};

}  // namespace pm

/*
 * Gives the monotonic time and a condition variable timed on the same clock. The two must agree:
 * WaitUntil checks its deadline against MonotonicNow, while WaitOnce hands it to the POSIX wait.
 */
#include "app/monotonic_condition.h"

#include <time.h>

namespace pm {

std::chrono::steady_clock::time_point MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                               std::chrono::nanoseconds(now.tv_nsec));
}

MonotonicCondition::MonotonicCondition() {
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  // A condition times its waits on the realtime clock unless its attributes say otherwise when it
  // is made.
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_cond_init(&condition_, &attributes);
  pthread_condattr_destroy(&attributes);
}

MonotonicCondition::~MonotonicCondition() { pthread_cond_destroy(&condition_); }

void MonotonicCondition::NotifyAll() { pthread_cond_broadcast(&condition_); }

void MonotonicCondition::WaitOnce(std::unique_lock<std::mutex>& lock,
                                  const std::chrono::steady_clock::time_point* deadline) {
  pthread_mutex_t* mutex = lock.mutex()->native_handle();
  if (deadline == nullptr) {
    pthread_cond_wait(&condition_, mutex);
    return;
  }
  const auto sinceStart = deadline->time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceStart);
  timespec until{};
  until.tv_sec = static_cast<time_t>(seconds.count());
  // What is left after the whole seconds, as tv_nsec must stay below 1000000000: 2.5 seconds
  // become 2 and 500000000.
  until.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart - seconds).count());
  pthread_cond_timedwait(&condition_, mutex, &until);
}

}  // namespace pm

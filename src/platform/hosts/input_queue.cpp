/*
 * Keeps keys and mouse reports in two first-in, first-out queues until the program reads. Each
 * report leaves through DeliverFront, so the host's callback sees them in arrival order. The host
 * must call CountRead for its reads, or DeliverMouse cannot tell when sampling has stopped.
 */
#include "platform/hosts/input_queue.h"

namespace pm {

void InputQueue::QueueKey(KeyStroke key) {
  if (keys_.size() < kMostQueuedKeys) keys_.push_back(key);
}

void InputQueue::QueueReport(const MouseReport& report, HostPort& pc) {
  if (reports_.size() >= kMostQueuedReports) DeliverFront(pc);
  reports_.push_back(report);
}

bool InputQueue::FeedKeys(HostPort& pc) {
  bool fed = false;
  while (!keys_.empty() && !pc.KeyBufferFull()) {
    pc.PressKey(keys_.front());
    keys_.pop_front();
    fed = true;
  }
  return fed;
}

void InputQueue::DeliverFront(HostPort& pc) {
  // Copied and popped before deliver_ runs, so a callback that queues another report finds this
  // one already gone.
  const MouseReport report = reports_.front();
  reports_.pop_front();
  deliver_(report, pc);
}

bool InputQueue::DeliverMouse(HostPort& pc, ReadKind kind) {
  if (kind == ReadKind::PointerPosition) lastPositionRead_ = reads_;
  // After a position read at count 10, counts 11 to 17 still sample and 18 does not.
  const bool sampling = reads_ - lastPositionRead_ < kReadsWithoutSampling;
  bool delivered = false;
  if (kind == ReadKind::PointerPosition) {
    while (!reports_.empty()) {
      const bool wasMotion = !reports_.front().isButton;
      DeliverFront(pc);
      delivered = true;
      if (wasMotion) break;
    }
    return delivered;
  }
  if (sampling) {
    while (!reports_.empty() && reports_.front().isButton) {
      DeliverFront(pc);
      delivered = true;
    }
    return delivered;
  }
  while (!reports_.empty()) {
    const bool wasPress = reports_.front().isButton && reports_.front().down;
    DeliverFront(pc);
    delivered = true;
    if (wasPress) break;
  }
  return delivered;
}

void InputQueue::DeliverAllMouse(HostPort& pc) {
  while (!reports_.empty()) DeliverFront(pc);
}

}  // namespace pm

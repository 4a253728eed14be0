// The window host's input queue: what each kind of input read is given of
// the keys and mouse reports waiting, so a painting loop sees every report,
// a click counts at the next poll of a program that does not sample the
// pointer, and no key is lost while the 15-key buffer is full.
#include "platform/hosts/input_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pm {
namespace {

// A port that keeps the keys it is given, up to a buffer of `room` keys.
class KeyPort final : public HostPort {
 public:
  std::vector<KeyStroke> keys;
  std::size_t room = Keyboard::kCapacity;

  void PressKey(KeyStroke key) override { keys.push_back(key); }
  void MovePointer(int, int) override {}
  void SetButton(MouseButton, bool) override {}
  const Screen& screen() const override { return screen_; }
  const MouseDriver& mouse() const override { return mouse_; }
  bool HasUnsavedChanges() const override { return false; }
  bool KeysWaiting() const override { return !keys.empty(); }
  bool KeyBufferFull() const override { return keys.size() >= room; }

 private:
  Screen screen_;
  MouseDriver mouse_{true};
};

MouseReport Motion(int x) { return MouseReport{.windowX = x}; }
MouseReport Button(bool down) { return MouseReport{.isButton = true, .down = down}; }

// The reports delivered, each as "m<x>" for a motion, "press" or "release".
struct Fixture {
  std::vector<std::string> delivered;
  KeyPort port;
  InputQueue queue{[this](const MouseReport& report, HostPort&) {
    delivered.push_back(report.isButton ? (report.down ? "press" : "release") : "m" + std::to_string(report.windowX));
  }};

  void Queue(const std::vector<MouseReport>& reports) {
    for (const MouseReport& report : reports) queue.QueueReport(report, port);
  }
  std::vector<std::string> Read(ReadKind kind) {
    delivered.clear();
    queue.CountRead();
    queue.DeliverMouse(port, kind);
    return delivered;
  }
};

using Reports = std::vector<std::string>;

TEST(WindowInputQueue, APositionReadTakesOneMotionWithTheButtonsBeforeIt) {
  Fixture f;
  f.Queue({Button(true), Motion(1), Motion(2), Button(false)});
  EXPECT_EQ(f.Read(ReadKind::PointerPosition), (Reports{"press", "m1"}));
  EXPECT_EQ(f.Read(ReadKind::PointerPosition), (Reports{"m2"}));
  EXPECT_EQ(f.Read(ReadKind::PointerPosition), (Reports{"release"}));
}

TEST(WindowInputQueue, WhileThePointerIsSampledAReleaseWaitsBehindTheDrag) {
  Fixture f;
  f.Read(ReadKind::PointerPosition);
  f.Queue({Motion(1), Button(false)});
  EXPECT_EQ(f.Read(ReadKind::Any), Reports{});
  EXPECT_EQ(f.Read(ReadKind::KeyPoll), Reports{});
  EXPECT_EQ(f.Read(ReadKind::PointerPosition), (Reports{"m1"}));
  EXPECT_EQ(f.Read(ReadKind::Any), (Reports{"release"}));
}

TEST(WindowInputQueue, WithoutSamplingAReadTakesEverythingUpToTheNextPress) {
  Fixture f;
  f.Read(ReadKind::PointerPosition);
  for (std::uint64_t read = 0; read < kReadsWithoutSampling; ++read) f.Read(ReadKind::Any);
  f.Queue({Motion(1), Motion(2), Button(true), Motion(3), Button(false), Button(true)});
  EXPECT_EQ(f.Read(ReadKind::Any), (Reports{"m1", "m2", "press"}));
  EXPECT_EQ(f.Read(ReadKind::Any), (Reports{"m3", "release", "press"}));
}

TEST(WindowInputQueue, KeysWaitWhileTheBufferIsFullAndNoneIsLost) {
  Fixture f;
  f.port.room = 2;
  for (std::uint8_t code = 'a'; code <= 'e'; ++code) f.queue.QueueKey(OrdinaryKey(code));
  EXPECT_TRUE(f.queue.FeedKeys(f.port));
  EXPECT_EQ(f.port.keys.size(), 2U);
  EXPECT_FALSE(f.queue.FeedKeys(f.port));
  f.port.keys.clear();
  f.port.room = 15;
  EXPECT_TRUE(f.queue.FeedKeys(f.port));
  ASSERT_EQ(f.port.keys.size(), 3U);
  EXPECT_EQ(f.port.keys.front().charCode, 'c');
  EXPECT_EQ(f.port.keys.back().charCode, 'e');
}

TEST(WindowInputQueue, AFullQueueGivesThePcItsOldestReportFirst) {
  Fixture f;
  for (std::size_t i = 0; i <= kMostQueuedReports; ++i) f.queue.QueueReport(Motion(static_cast<int>(i)), f.port);
  EXPECT_EQ(f.delivered, (Reports{"m0"}));
}

}  // namespace
}  // namespace pm

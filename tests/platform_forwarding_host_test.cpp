// The forwarding host every decorator of a host derives from: each call of
// Host, the read kinds kept apart, reaches the host underneath with its
// arguments, and a decorator that overrides one call still forwards the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forwarding_host.h"

namespace pm {
namespace {

// Records each call by name, with its argument where it has one.
class RecordingHost final : public Host {
 public:
  std::vector<std::string> calls;

  void ReadInput(HostPort&) override { calls.emplace_back("ReadInput"); }
  void ReadKeyInput(HostPort&) override { calls.emplace_back("ReadKeyInput"); }
  void ReadPointerInput(HostPort&) override { calls.emplace_back("ReadPointerInput"); }
  void Wait(HostPort&, std::uint64_t deadlineMs) override { calls.push_back("Wait " + std::to_string(deadlineMs)); }
  std::uint64_t NowMs() const override { return 4321; }
  void WakeBy(std::uint64_t deadlineMs) override { calls.push_back("WakeBy " + std::to_string(deadlineMs)); }
  void Bell() override { calls.emplace_back("Bell"); }
  void Flush(HostPort&) override { calls.emplace_back("Flush"); }
  void WriteConsole(std::string_view text) override { calls.push_back("WriteConsole " + std::string(text)); }
};

// A port nobody looks at: the calls under test pass it on untouched.
class IdlePort final : public HostPort {
 public:
  void PressKey(KeyStroke) override {}
  void MovePointer(int, int) override {}
  void SetButton(MouseButton, bool) override {}
  const Screen& screen() const override { return screen_; }
  const MouseDriver& mouse() const override { return mouse_; }
  bool HasUnsavedChanges() const override { return false; }
  bool KeysWaiting() const override { return false; }

 private:
  Screen screen_;
  MouseDriver mouse_{false};
};

void CallEach(Host& host, HostPort& port) {
  host.ReadInput(port);
  host.ReadKeyInput(port);
  host.ReadPointerInput(port);
  host.Wait(port, 77);
  host.WakeBy(88);
  host.Bell();
  host.Flush(port);
  host.WriteConsole("line\n");
}

const std::vector<std::string> kEachCall = {"ReadInput", "ReadKeyInput", "ReadPointerInput",   "Wait 77", "WakeBy 88",
                                            "Bell",      "Flush",        "WriteConsole line\n"};

TEST(ForwardingHost, PassesEveryCallOnAsItCame) {
  RecordingHost inner;
  ForwardingHost forwarding(inner);
  IdlePort port;
  CallEach(forwarding, port);
  EXPECT_EQ(inner.calls, kEachCall);
  EXPECT_EQ(forwarding.NowMs(), 4321U);
}

// A decorator that adds to the bell alone.
class CountingBells final : public ForwardingHost {
 public:
  using ForwardingHost::ForwardingHost;
  int bells = 0;
  void Bell() override {
    ++bells;
    ForwardingHost::Bell();
  }
};

TEST(ForwardingHost, ADecoratorStillForwardsWhatItDoesNotOverride) {
  RecordingHost inner;
  CountingBells counting(inner);
  IdlePort port;
  CallEach(counting, port);
  EXPECT_EQ(inner.calls, kEachCall);
  EXPECT_EQ(counting.bells, 1);
}

}  // namespace
}  // namespace pm

// A host that passes every call on to another. Whatever sits between the
// program and its host (the recovery keeper, the tests' watching hosts)
// derives from it and overrides only what it adds to; every other call,
// including any later added to Host, reaches the host underneath unchanged.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host.h"

namespace pm {

class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(Host& inner) : inner_(inner) {}
  // A copy of a decorator would forward past the decorator itself, to the
  // host it wraps.
  ForwardingHost(const ForwardingHost&) = delete;
  ForwardingHost& operator=(const ForwardingHost&) = delete;

  // Each read is passed on as the same kind of read, so the host underneath
  // can tell a key poll and a position read from any other.
  void ReadInput(HostPort& pc) override { inner_.ReadInput(pc); }
  void ReadKeyInput(HostPort& pc) override { inner_.ReadKeyInput(pc); }
  void ReadPointerInput(HostPort& pc) override { inner_.ReadPointerInput(pc); }
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override { inner_.Wait(pc, deadlineMs); }
  std::uint64_t NowMs() const override { return inner_.NowMs(); }
  void WakeBy(std::uint64_t deadlineMs) override { inner_.WakeBy(deadlineMs); }
  void Bell() override { inner_.Bell(); }
  void Flush(HostPort& pc) override { inner_.Flush(pc); }
  void WriteConsole(std::string_view text) override { inner_.WriteConsole(text); }
  void ShowNotice(std::string_view text) override { inner_.ShowNotice(text); }

 private:
  Host& inner_;
};

}  // namespace pm

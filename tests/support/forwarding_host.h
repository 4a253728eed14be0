// Test support: a host that passes every call on to another (a session's
// scripted host, usually), for the test hosts that watch or change one thing
// and leave the rest as it is: they override only what they watch and call
// the same function here to pass it on.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/host.h"

namespace pm::test {

class ForwardingHost : public Host {
 public:
  explicit ForwardingHost(Host& inner) : inner_(inner) {}

  // ReadPointerInput keeps Host's own default, which comes here through
  // ReadInput (so an override of ReadInput sees pointer reads too).
  void ReadInput(HostPort& pc) override { inner_.ReadInput(pc); }
  void ReadKeyInput(HostPort& pc) override { inner_.ReadKeyInput(pc); }
  void Wait(HostPort& pc, std::uint64_t deadlineMs) override { inner_.Wait(pc, deadlineMs); }
  std::uint64_t NowMs() const override { return inner_.NowMs(); }
  void Bell() override { inner_.Bell(); }
  void Flush(HostPort& pc) override { inner_.Flush(pc); }
  void WriteConsole(std::string_view text) override { inner_.WriteConsole(text); }

 private:
  Host& inner_;
};

}  // namespace pm::test

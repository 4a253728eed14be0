// Test support: which screen a page shows (read from the help panel and the
// message line), and a host that tells which screen each event of a script
// was delivered to, for the long sessions that must reach every screen.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/forwarding_host.h"
#include "platform/host.h"
#include "platform/hosts/scripted_host.h"
#include "platform/screen.h"
#include "support/page_text.h"

namespace pm::test {

// Which screen a page shows, from the help panel's lines and the message
// line. Reading text is slow, so the pixels it depends on are compared with
// those of the last page first, and each look is read only once.
class ScreenReader {
 public:
  std::string Read(const Screen& screen);

 private:
  static std::string Classify(const Page& page);
  static void AppendCells(std::string& key, const Page& page, int row, int column, int cells);

  std::string lastKey_;
  std::string lastScreen_;
  std::unordered_map<std::string, std::string> known_;
};

inline void ScreenReader::AppendCells(std::string& key, const Page& page, int row, int column, int cells) {
  for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
    key.append(reinterpret_cast<const char*>(&page.pixels[y * kPageWidth + (column - 1) * kCellWidth]),
               static_cast<std::size_t>(cells) * kCellWidth);
  }
}

inline std::string ScreenReader::Classify(const Page& page) {
  const auto panel = [&](int row) { return ReadCells(page, row, 63, 17, 14); };
  std::string message = ReadCells(page, 23, 1, 12, 7);
  if (message.find('\0') != std::string::npos) message = ReadCells(page, 23, 1, 12, 14);
  if (message == "Enter name o") return "name fields";
  if (message == "Enter a Char") return "character entry";
  if (message == "Your Image h" || message == "Your Current") return "Y/N question";
  const std::string first = panel(4);
  if (first.starts_with("\x18 Cursor Up")) {
    if (panel(8).starts_with("Space Bar Pix On")) return "main loop";
    return panel(10).starts_with("position Your") ? "positioning" : "chooser";
  }
  if (first.starts_with("<F1> Help")) return panel(6).starts_with("<F3> Load Image") ? "Save/Exit" : "utilities";
  // A panel line may be shorter than the panel, so lines are matched by
  // their beginning.
  static const std::pair<const char*, const char*> kByFirstLine[] = {{"Use your arrow", "help"},
                                                                     {"Ctrl+Z Undo", "help"},
                                                                     {"Select from one", "help"},
                                                                     {"Move your Mouse", "help"},
                                                                     {"Using your arrow", "help"},
                                                                     {"Use Mouse to move", "mouse mode"},
                                                                     {"Move cursor to", "mouse colour choice"},
                                                                     {"This Option is", "utilities"},
                                                                     {"\x18 Top Line Up", "crop lines"},
                                                                     {"\x18 Bottom Line Up", "crop lines"},
                                                                     {"Save Option?", "save options"},
                                                                     {"Use \x18 & \x19 Keys", "load list"}};
  for (const auto& [line, screen] : kByFirstLine) {
    if (first.starts_with(line)) return screen;
  }
  return "other: " + first;
}

inline std::string ScreenReader::Read(const Screen& screen) {
  if (screen.Mode() != kGraphicsScreenMode) return "text mode";
  if (screen.VisualPage() == 1) return "preview";
  const Page& page = screen.ShownPage();
  std::string key;
  for (const int row : {4, 6, 8, 10}) AppendCells(key, page, row, 63, 17);
  AppendCells(key, page, 23, 1, 12);
  if (key == lastKey_) return lastScreen_;
  auto found = known_.find(key);
  if (found == known_.end()) found = known_.emplace(key, Classify(page)).first;
  lastKey_ = std::move(key);
  lastScreen_ = found->second;
  return lastScreen_;
}

// The scripted host with a tally of the screens the events went to: each
// event that a read of the program lets happen is counted against the screen
// shown at that moment, the one that takes it.
class TallyingHost final : public ForwardingHost {
 public:
  explicit TallyingHost(ScriptedHost& inner) : ForwardingHost(inner), inner_(inner) {}
  const std::map<std::string, long>& Tally() const { return tally_; }
  // The screen that took the last event.
  const std::string& LastScreen() const { return lastScreen_; }

  void ReadInput(HostPort& pc) override {
    const std::size_t before = inner_.EventsLeft();
    ForwardingHost::ReadInput(pc);
    Count(pc, before);
  }
  void ReadKeyInput(HostPort& pc) override {
    const std::size_t before = inner_.EventsLeft();
    ForwardingHost::ReadKeyInput(pc);
    Count(pc, before);
  }
  void ReadPointerInput(HostPort& pc) override {
    const std::size_t before = inner_.EventsLeft();
    ForwardingHost::ReadPointerInput(pc);
    Count(pc, before);
  }

 private:
  void Count(const HostPort& pc, std::size_t eventsLeftBefore) {
    if (inner_.EventsLeft() == eventsLeftBefore) return;
    lastScreen_ = reader_.Read(pc.screen());
    ++tally_[lastScreen_];
  }

  ScriptedHost& inner_;
  ScreenReader reader_;
  std::map<std::string, long> tally_;
  std::string lastScreen_;
};

}  // namespace pm::test

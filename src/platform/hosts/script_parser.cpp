#include "platform/hosts/script_parser.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/code_page_437.h"
#include "platform/hosts/pc_keyboard_layout.h"

namespace pm {
namespace {

constexpr long kLargestByte = 255;
constexpr long kLongestWaitMs = 86'400'000;  // a day: anything longer is a typing mistake
constexpr long kSmallestCoordinate = -32768, kLargestCoordinate = 32767;

struct NamedKey {
  std::string_view name;  // lower case
  KeyStroke key;
};

const std::array<NamedKey, 27> kNamedKeys = {{
    {"enter", OrdinaryKey(pc_key::kEnterChar, pc_key::kEnterScan)},
    {"esc", OrdinaryKey(pc_key::kEscapeChar, pc_key::kEscapeScan)},
    {"space", OrdinaryKey(pc_key::kSpaceChar, pc_key::kSpaceScan)},
    {"backspace", OrdinaryKey(pc_key::kBackspaceChar, pc_key::kBackspaceScan)},
    {"tab", OrdinaryKey(pc_key::kTabChar, pc_key::kTabScan)},
    {"up", ExtendedKey(scan::kUp)},
    {"down", ExtendedKey(scan::kDown)},
    {"left", ExtendedKey(scan::kLeft)},
    {"right", ExtendedKey(scan::kRight)},
    {"home", ExtendedKey(scan::kHome)},
    {"end", ExtendedKey(scan::kEnd)},
    {"pgup", ExtendedKey(scan::kPgUp)},
    {"pgdn", ExtendedKey(scan::kPgDn)},
    {"ins", ExtendedKey(scan::kIns)},
    {"del", ExtendedKey(scan::kDel)},
    {"f1", ExtendedKey(scan::kF1)},
    {"f2", ExtendedKey(scan::kF2)},
    {"f3", ExtendedKey(scan::kF3)},
    {"f4", ExtendedKey(scan::kF4)},
    {"f5", ExtendedKey(scan::kF5)},
    {"f6", ExtendedKey(scan::kF6)},
    {"f7", ExtendedKey(scan::kF7)},
    {"f8", ExtendedKey(scan::kF8)},
    {"f9", ExtendedKey(scan::kF9)},
    {"f10", ExtendedKey(scan::kF10)},
    {"f11", ExtendedKey(scan::kF11)},
    {"f12", ExtendedKey(scan::kF12)},
}};

struct NamedButton {
  std::string_view name;
  ScriptEvent::Kind kind;
  MouseButton button;
  bool down;
};

constexpr NamedButton kNamedButtons[] = {
    {"ldown", ScriptEvent::Kind::Button, MouseButton::Left, true},
    {"lup", ScriptEvent::Kind::Button, MouseButton::Left, false},
    {"rdown", ScriptEvent::Kind::Button, MouseButton::Right, true},
    {"rup", ScriptEvent::Kind::Button, MouseButton::Right, false},
    {"lclick", ScriptEvent::Kind::Click, MouseButton::Left, false},
    {"rclick", ScriptEvent::Kind::Click, MouseButton::Right, false},
};

// Named keys and buttons are short; a longer token is none of them.
constexpr std::size_t kLongestName = 16;

// `text` in lower case into `out`; false when it is longer than any name.
bool LowerName(std::string_view text, std::array<char, kLongestName>& out, std::string_view& lower) {
  if (text.size() > out.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  lower = std::string_view(out.data(), text.size());
  return true;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A decimal number, a leading minus only where negative values are allowed.
std::optional<long> ParseNumber(std::string_view digits, long smallest, long largest) {
  bool negative = false;
  if (!digits.empty() && digits.front() == '-' && smallest < 0) {
    negative = true;
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Past both bounds there is no need to read on, and no overflow.
    if (value > largest && value > -smallest) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < smallest || value > largest) return std::nullopt;
  return value;
}

// Decodes one UTF-8 character from the front of `text`, or nothing when the
// bytes are not UTF-8.
std::optional<char32_t> TakeUtf8(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  int length = 1;
  char32_t point = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    point = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    point = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0x80) {
    return std::nullopt;
  }
  if (lead >= 0xF8 || text.size() < static_cast<std::size_t>(length)) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (next & 0x3F);
  }
  text.remove_prefix(static_cast<std::size_t>(length));
  return point;
}

// How much of a script is read at a time, and the longest token kept: a
// shot's file name fits, and a run-away token costs no more than this.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kLongestToken = 4096;
constexpr std::size_t kLongestQuotedToken = 40;

}  // namespace

std::string QuotedToken(std::string_view token) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (const char c : token.substr(0, kLongestQuotedToken)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0x0F];
    } else {
      quoted += c;
    }
  }
  if (token.size() > kLongestQuotedToken) quoted += "...";
  return quoted + "\"";
}

class ScriptReader::Impl {
 public:
  explicit Impl(int fd, int stopFd = -1) : fd_(fd), stopFd_(stopFd) {}
  explicit Impl(std::string_view text) : text_(text) {}

  bool Next(ScriptEvent& event, std::string& shotFile) {
    while (nextPending_ >= pending_.size()) {
      pending_.clear();
      nextPending_ = 0;
      if (!error_.empty() || !NextToken() || !Token()) return false;
    }
    event = pending_[nextPending_++];
    if (event.kind == ScriptEvent::Kind::Shot) shotFile = shotFile_;
    return true;
  }

  std::uint64_t TrailingWaitMs() const { return pendingDelayMs_; }
  const std::string& Error() const { return error_; }

 private:
  // Reads more of a file descriptor's script, keeping what lies from `keep`
  // on (the token being read) and moving it, and position_, to the front.
  // False at the end of the script.
  bool More(std::size_t& keep) {
    if (fd_ < 0 || ended_) return false;
    buffer_.erase(0, keep);
    position_ -= keep;
    keep = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kReadChunk);
    ssize_t got = 0;
    for (;;) {
      if (stopFd_ >= 0) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
          if (errno == EINTR) continue;
        } else if ((waits[1].revents & POLLIN) != 0 && (waits[0].revents & (POLLIN | POLLHUP)) == 0) {
          buffer_.resize(had);
          ended_ = true;
          return false;
        }
      }
      got = read(fd_, buffer_.data() + had, kReadChunk);
      if (got >= 0 || errno != EINTR) break;
    }
    buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    text_ = buffer_;
    if (got < 0) error_ = std::string("cannot read on: ") + std::strerror(errno);
    if (got <= 0) ended_ = true;
    return got > 0;
  }

  // Finds the next token, skipping white space and comments; false at the end
  // (or on an unterminated text, with error_ set).
  bool NextToken() {
    std::size_t keep = position_;
    for (bool inComment = false;;) {
      if (position_ >= text_.size()) {
        keep = position_;
        if (!More(keep)) return false;
        continue;
      }
      const char c = text_[position_];
      if (c == '\n') {
        ++line_;
        inComment = false;
      } else if (c == '#') {
        inComment = true;
      } else if (!inComment && !IsSpace(c)) {
        break;
      }
      ++position_;
    }
    std::size_t start = position_;
    if (text_[position_] == '"') {
      ++position_;
      for (;;) {
        if (position_ >= text_.size() && !More(start)) break;
        if (position_ >= text_.size()) continue;
        if (text_[position_] == '"' || text_[position_] == '\n') break;
        if (position_ - start > kLongestToken) break;
        ++position_;
      }
      if (position_ >= text_.size() || text_[position_] != '"') {
        Fail("unterminated text", text_.substr(start, position_ - start));
        return false;
      }
      ++position_;
    }
    // A token, a text included, ends at white space or a comment.
    for (;;) {
      if (position_ >= text_.size() && !More(start)) break;
      if (position_ >= text_.size()) continue;
      if (IsSpace(text_[position_]) || text_[position_] == '#') break;
      if (position_ - start > kLongestToken) {
        Fail("unknown token", text_.substr(start, position_ - start));
        return false;
      }
      ++position_;
    }
    token_ = text_.substr(start, position_ - start);
    return true;
  }

  bool Token() {
    if (token_.front() == '"') return Text();
    std::array<char, kLongestName> lowerBuffer{};
    std::string_view lower;
    if (LowerName(token_, lowerBuffer, lower)) {
      for (const NamedKey& named : kNamedKeys) {
        if (lower == named.name) return Add(KeyEvent(named.key));
      }
      for (const NamedButton& named : kNamedButtons) {
        if (lower == named.name) {
          ScriptEvent event;
          event.kind = named.kind;
          event.button = named.button;
          event.down = named.down;
          return Add(event);
        }
      }
    }
    const std::size_t colon = token_.find(':');
    std::string_view prefix;
    if (colon == std::string_view::npos || !LowerName(token_.substr(0, colon + 1), lowerBuffer, prefix)) {
      return Fail("unknown token", token_);
    }
    const std::string_view argument = token_.substr(colon + 1);
    if (prefix == "chr:" || prefix == "ext:") {
      const auto code = ParseNumber(argument, 0, kLargestByte);
      if (!code) return Fail("bad number (0..255)", token_);
      const auto byte = static_cast<std::uint8_t>(*code);
      return Add(KeyEvent(prefix == "chr:" ? OrdinaryKey(byte) : ExtendedKey(byte)));
    }
    if (prefix == "wait:") {
      const auto ms = ParseNumber(argument, 0, kLongestWaitMs);
      if (!ms) return Fail("bad number (0..86400000 milliseconds)", token_);
      pendingDelayMs_ += static_cast<std::uint64_t>(*ms);
      return true;
    }
    if (prefix == "move:") {
      const std::size_t comma = argument.find(',');
      const auto x = ParseNumber(argument.substr(0, comma), kSmallestCoordinate, kLargestCoordinate);
      const auto y = comma == std::string_view::npos
                         ? std::nullopt
                         : ParseNumber(argument.substr(comma + 1), kSmallestCoordinate, kLargestCoordinate);
      if (!x || !y) return Fail("bad number (move:X,Y with whole numbers)", token_);
      ScriptEvent event;
      event.kind = ScriptEvent::Kind::Move;
      event.x = static_cast<std::int16_t>(*x);
      event.y = static_cast<std::int16_t>(*y);
      return Add(event);
    }
    if (prefix == "shot:") {
      if (argument.empty()) return Fail("missing file name", token_);
      ScriptEvent event;
      event.kind = ScriptEvent::Kind::Shot;
      event.shot = shots_++;
      shotFile_ = argument;
      return Add(event);
    }
    return Fail("unknown token", token_);
  }

  // Each character typed as the key that gives its code page 437 code.
  bool Text() {
    if (token_.size() < 2 || token_.back() != '"') return Fail("unknown token", token_);
    std::string_view inner = token_.substr(1, token_.size() - 2);
    if (inner.find('"') != std::string_view::npos) return Fail("unknown token", token_);
    while (!inner.empty()) {
      const auto point = TakeUtf8(inner);
      if (!point) return Fail("text is not UTF-8", token_);
      // Code page 437 keeps ASCII's codes, control characters included.
      std::optional<std::uint8_t> code;
      if (*point < 0x80) {
        code = static_cast<std::uint8_t>(*point);
      } else {
        code = UnicodeToCp437(*point);
      }
      if (!code) return Fail("character not in code page 437", token_);
      Add(KeyEvent(TypedKey(*code)));
    }
    return true;
  }

  static ScriptEvent KeyEvent(KeyStroke key) {
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::Key;
    event.key = key;
    return event;
  }

  bool Add(ScriptEvent event) {
    event.delayMs = pendingDelayMs_;
    event.line = line_;
    pendingDelayMs_ = 0;
    pending_.push_back(event);
    return true;
  }

  bool Fail(std::string_view what, std::string_view token) {
    pending_.clear();
    error_ = "line " + std::to_string(line_) + ": " + std::string(what) + ": " + QuotedToken(token);
    return false;
  }

  int fd_ = -1;
  int stopFd_ = -1;  // readable: stop waiting for more script
  bool ended_ = false;
  std::string buffer_;
  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
  std::string_view token_;
  std::uint64_t pendingDelayMs_ = 0;
  std::vector<ScriptEvent> pending_;  // the events of the last token (a text gives several)
  std::size_t nextPending_ = 0;
  std::string shotFile_;
  std::uint32_t shots_ = 0;
  std::string error_;
};

ScriptReader::ScriptReader(int fd) : impl_(std::make_unique<Impl>(fd)) {}
ScriptReader::ScriptReader(int fd, int stopFd) : impl_(std::make_unique<Impl>(fd, stopFd)) {}
ScriptReader::ScriptReader(std::string_view text) : impl_(std::make_unique<Impl>(text)) {}
ScriptReader::~ScriptReader() = default;
bool ScriptReader::Next(ScriptEvent& event, std::string& shotFile) { return impl_->Next(event, shotFile); }
std::uint64_t ScriptReader::TrailingWaitMs() const { return impl_->TrailingWaitMs(); }
const std::string& ScriptReader::Error() const { return impl_->Error(); }

ScriptParse ParseScript(std::string_view text) {
  ScriptReader reader(text);
  ScriptParse result;
  ScriptEvent event;
  std::string shotFile;
  while (reader.Next(event, shotFile)) {
    if (event.kind == ScriptEvent::Kind::Shot) result.script.shotFiles.push_back(shotFile);
    result.script.events.push_back(event);
  }
  if (!reader.Error().empty()) {
    result.error = reader.Error();
    result.script = {};
    return result;
  }
  result.script.trailingWaitMs = reader.TrailingWaitMs();
  result.ok = true;
  return result;
}

}  // namespace pm

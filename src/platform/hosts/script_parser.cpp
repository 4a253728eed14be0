#include "platform/hosts/script_parser.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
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

// Every name a token may be, lower case: the keys, and the mouse buttons'
// presses, releases and clicks.
struct Name {
  std::string_view name;
  ScriptEvent event;
};

ScriptEvent KeyNamed(KeyStroke key) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::Key;
  event.key = key;
  return event;
}

ScriptEvent ButtonNamed(ScriptEvent::Kind kind, MouseButton button, bool down) {
  ScriptEvent event;
  event.kind = kind;
  event.button = button;
  event.down = down;
  return event;
}

const Name kNames[] = {
    {"enter", KeyNamed(OrdinaryKey(character::kEnter, scan::kEnter))},
    {"esc", KeyNamed(OrdinaryKey(character::kEscape, scan::kEscape))},
    {"space", KeyNamed(OrdinaryKey(character::kSpace, scan::kSpace))},
    {"backspace", KeyNamed(OrdinaryKey(character::kBackspace, scan::kBackspace))},
    {"tab", KeyNamed(OrdinaryKey(character::kTab, scan::kTab))},
    {"up", KeyNamed(ExtendedKey(scan::kUp))},
    {"down", KeyNamed(ExtendedKey(scan::kDown))},
    {"left", KeyNamed(ExtendedKey(scan::kLeft))},
    {"right", KeyNamed(ExtendedKey(scan::kRight))},
    {"home", KeyNamed(ExtendedKey(scan::kHome))},
    {"end", KeyNamed(ExtendedKey(scan::kEnd))},
    {"pgup", KeyNamed(ExtendedKey(scan::kPgUp))},
    {"pgdn", KeyNamed(ExtendedKey(scan::kPgDn))},
    {"ins", KeyNamed(ExtendedKey(scan::kIns))},
    {"del", KeyNamed(ExtendedKey(scan::kDel))},
    {"f1", KeyNamed(ExtendedKey(scan::kF1))},
    {"f2", KeyNamed(ExtendedKey(scan::kF2))},
    {"f3", KeyNamed(ExtendedKey(scan::kF3))},
    {"f4", KeyNamed(ExtendedKey(scan::kF4))},
    {"f5", KeyNamed(ExtendedKey(scan::kF5))},
    {"f6", KeyNamed(ExtendedKey(scan::kF6))},
    {"f7", KeyNamed(ExtendedKey(scan::kF7))},
    {"f8", KeyNamed(ExtendedKey(scan::kF8))},
    {"f9", KeyNamed(ExtendedKey(scan::kF9))},
    {"f10", KeyNamed(ExtendedKey(scan::kF10))},
    {"f11", KeyNamed(ExtendedKey(scan::kF11))},
    {"f12", KeyNamed(ExtendedKey(scan::kF12))},
    {"ldown", ButtonNamed(ScriptEvent::Kind::Button, MouseButton::Left, true)},
    {"lup", ButtonNamed(ScriptEvent::Kind::Button, MouseButton::Left, false)},
    {"rdown", ButtonNamed(ScriptEvent::Kind::Button, MouseButton::Right, true)},
    {"rup", ButtonNamed(ScriptEvent::Kind::Button, MouseButton::Right, false)},
    {"lclick", ButtonNamed(ScriptEvent::Kind::Click, MouseButton::Left, false)},
    {"rclick", ButtonNamed(ScriptEvent::Kind::Click, MouseButton::Right, false)},
};

// Named keys and buttons are short; a longer token is none of them.
constexpr std::size_t kLongestName = 16;

// A name, or a token of up to kLongestName bytes, as two words with the
// bytes after its end zero. A script is mostly names, so they are found by a
// hash of these words in an open table, each compared as two words and a
// length, not tried in turn with a compare of strings.
struct NameWords {
  std::uint64_t low = 0, high = 0;
  std::size_t length = 0;
  bool operator==(const NameWords&) const = default;
};

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// The first n bytes (in memory order) of a word.
constexpr std::uint64_t LeadingBytes(std::size_t n) {
  if (n >= 8) return ~std::uint64_t{0};
  if (n == 0) return 0;
  if constexpr (std::endian::native == std::endian::little) return (std::uint64_t{1} << (8 * n)) - 1;
  return ~std::uint64_t{0} << (64 - 8 * n);
}

// Where in a little-endian word the first byte flagged in `flags` (its bit
// 7 set) lies.
int FirstFlaggedByte(std::uint64_t flags) { return std::countr_zero(flags) / 8; }

// Every byte 'A'..'Z' of a word as its lower-case letter; no other byte
// changes.
std::uint64_t LowerWord(std::uint64_t word) {
  const std::uint64_t ascii = word & (0x7F * kEveryByte);
  const std::uint64_t atLeastA = ascii + (0x80 - 'A') * kEveryByte;
  const std::uint64_t pastZ = ascii + (0x80 - 'Z' - 1) * kEveryByte;
  const std::uint64_t upper = atLeastA & ~pastZ & ~word & (0x80 * kEveryByte);
  return word | (upper >> 2);
}

// Every byte with its bit 5 set: 'A'..'Z' become 'a'..'z'. A token that
// lies before the first byte below '!' or '#' holds none of the bytes that
// would then become a digit, and no other byte becomes a letter, so for such
// a token this is an exact lower case as far as the names (letters and
// digits) can tell, at one instruction.
constexpr std::uint64_t FoldCase(std::uint64_t word) { return word | 0x20 * kEveryByte; }

// The words of `text` in lower case; false when it is longer than any name.
// Where 16 bytes can be read from its start (`readable`), they are read at
// once.
inline bool LowerName(std::string_view text, std::size_t readable, NameWords& words) {
  if (text.size() > kLongestName) return false;
  std::uint64_t low = 0, high = 0;
  if (readable >= kLongestName) {
    std::memcpy(&low, text.data(), sizeof low);
    std::memcpy(&high, text.data() + sizeof low, sizeof high);
  } else {
    std::array<char, kLongestName> bytes{};
    std::memcpy(bytes.data(), text.data(), text.size());
    std::memcpy(&low, bytes.data(), sizeof low);
    std::memcpy(&high, bytes.data() + sizeof low, sizeof high);
  }
  words.low = LowerWord(low & LeadingBytes(text.size()));
  words.high = text.size() > sizeof low ? LowerWord(high & LeadingBytes(text.size() - sizeof low)) : 0;
  words.length = text.size();
  return true;
}

constexpr std::size_t kNameSlots = 128;  // a power of two, well above the names' count
constexpr std::uint8_t kNoName = 0xFF;

// One multiply: the second word only tells the few names longer than eight
// bytes apart, and a collision costs a further compare, not a wrong name.
std::size_t SlotOf(const NameWords& words) {
  const std::uint64_t mixed = (words.low ^ (words.high << 1)) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(mixed >> 57) & (kNameSlots - 1);
}

struct NameTable {
  std::array<std::uint8_t, kNameSlots> slots{};
  std::array<NameWords, std::size(kNames)> words{};
};

const NameTable kNameTable = [] {
  NameTable table;
  table.slots.fill(kNoName);
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    LowerName(kNames[i].name, 0, table.words[i]);
    std::size_t slot = SlotOf(table.words[i]);
    while (table.slots[slot] != kNoName) slot = (slot + 1) & (kNameSlots - 1);
    table.slots[slot] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

// The name of these words, or nothing.
inline const Name* FindName(NameWords words) {
  for (std::size_t slot = SlotOf(words);; slot = (slot + 1) & (kNameSlots - 1)) {
    const std::uint8_t index = kNameTable.slots[slot];
    if (index == kNoName) return nullptr;
    if (kNameTable.words[index] == words) return &kNames[index];
  }
}

// Bit 7 of each byte of a word that is below '!' or is '#', the bytes that
// may end a token (the table says whether one does). The first byte flagged
// is exact only where a borrow runs towards later bytes, as it does in a
// little-endian word.
std::uint64_t MayEndToken(std::uint64_t word) {
  const std::uint64_t belowBang = (word - '!' * kEveryByte) & ~word;
  const std::uint64_t hashes = word ^ ('#' * kEveryByte);
  const std::uint64_t isHash = (hashes - kEveryByte) & ~hashes;
  return (belowBang | isHash) & (0x80 * kEveryByte);
}

// What each byte is to the tokenizer, looked up once a byte.
enum class ByteClass : std::uint8_t { Token, Space, LineEnd, Comment };
using ByteClasses = std::array<ByteClass, 256>;
constexpr ByteClasses kByteClasses = [] {
  ByteClasses classes{};
  for (auto& c : classes) c = ByteClass::Token;
  for (const unsigned char c : {' ', '\t', '\r', '\f', '\v'}) classes[c] = ByteClass::Space;
  classes['\n'] = ByteClass::LineEnd;
  classes['#'] = ByteClass::Comment;
  return classes;
}();

ByteClass ClassOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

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
    if (nextPending_ < pending_.size()) {
      event = pending_[nextPending_++];
      return true;
    }
    if (error_.empty()) {
      if (const Name* named = QuickName()) {
        event = named->event;
        Add<true>(event);
        return true;
      }
    }
    for (;;) {
      if (!error_.empty() || !NextToken()) return false;
      switch (Token<true>(event)) {
        case Outcome::Event:
          if (event.kind == ScriptEvent::Kind::Shot) shotFile = shotFile_;
          return true;
        case Outcome::Events:
          if (pending_.empty()) break;  // the empty text
          nextPending_ = 1;
          event = pending_[0];
          return true;
        case Outcome::Nothing:
          break;
        case Outcome::Failed:
          return false;
      }
    }
  }

  std::size_t NextNames(std::span<ScriptEvent> events) {
    if (nextPending_ < pending_.size() || !error_.empty()) return 0;
    std::size_t count = 0;
    while (count < events.size()) {
      const Name* named = QuickName();
      if (named == nullptr) break;
      events[count] = named->event;
      Add<true>(events[count++]);
    }
    return count;
  }

  bool CheckToEnd() {
    ScriptEvent unused;
    while (error_.empty()) {
      if (QuickName() != nullptr) {
        Add<false>(unused);
        continue;
      }
      if (!NextToken()) break;
      if (Token<false>(unused) == Outcome::Failed) return false;
    }
    return error_.empty();
  }

  std::uint64_t TrailingWaitMs() const { return pendingDelayMs_; }
  const std::string& Error() const { return error_; }

 private:
  // What a token gave: one event (in the caller's), a text's events (in
  // pending_), nothing yet (a wait), or a mistake (error_ set).
  enum class Outcome : std::uint8_t { Event, Events, Nothing, Failed };

  // Reads more of a file descriptor's script, keeping what lies from `keep`
  // on (the token being read) and moving it, and position_, to the front.
  // False at the end of the script.
  bool More(std::size_t& keep) {
    if (fd_ < 0 || ended_) return false;
    std::memmove(buffer_.data(), buffer_.data() + keep, filled_ - keep);
    filled_ -= keep;
    position_ -= keep;
    keep = 0;
    const std::size_t had = filled_;
    // The buffer only grows, so its bytes are cleared once, not before every
    // read.
    if (buffer_.size() < had + kReadChunk) buffer_.resize(had + kReadChunk);
    text_ = std::string_view(buffer_.data(), filled_);
    ssize_t got = 0;
    for (;;) {
      if (stopFd_ >= 0) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
          if (errno == EINTR) continue;
        } else if ((waits[1].revents & POLLIN) != 0 && (waits[0].revents & (POLLIN | POLLHUP)) == 0) {
          ended_ = true;
          return false;
        }
      }
      got = read(fd_, buffer_.data() + had, kReadChunk);
      if (got >= 0 || errno != EINTR) break;
    }
    filled_ = had + static_cast<std::size_t>(std::max<ssize_t>(got, 0));
    text_ = std::string_view(buffer_.data(), filled_);
    if (got < 0) error_ = std::string("cannot read on: ") + std::strerror(errno);
    if (got <= 0) ended_ = true;
    return got > 0;
  }

  // A script is mostly names, each after a little white space, so that
  // token is read in one go where the kLongestName bytes from its start have
  // been read: the two words of them give its end, its lower case and its
  // name without a second look at the bytes. Nothing for any other token (a
  // comment ahead, too near the end of what has been read, not a name):
  // position_ and line_ have then moved past the white space only, and
  // NextToken reads on from there. Inlined in the loops that call it once a
  // name: the call was a tenth of its cost.
  [[gnu::always_inline]] const Name* QuickName() {
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    if (inComment_) return nullptr;
    const char* const data = text_.data();
    const std::size_t size = text_.size();
    std::size_t at = position_;
    for (; at < size; ++at) {
      const ByteClass kind = ClassOf(data[at]);
      if (kind == ByteClass::LineEnd) {
        ++line_;
      } else if (kind != ByteClass::Space) {
        break;
      }
    }
    position_ = at;
    if (size - at < kLongestName || ClassOf(data[at]) != ByteClass::Token) return nullptr;
    std::uint64_t low, high;
    std::memcpy(&low, data + at, sizeof low);
    std::memcpy(&high, data + at + sizeof low, sizeof high);
    // Most names end in the first word, and the second is then not looked at.
    const std::uint64_t lowFlags = MayEndToken(low);
    std::size_t length = 0;
    if (lowFlags != 0) {
      length = static_cast<std::size_t>(FirstFlaggedByte(lowFlags));
    } else {
      const std::uint64_t highFlags = MayEndToken(high);
      if (highFlags == 0) return nullptr;
      length = sizeof low + static_cast<std::size_t>(FirstFlaggedByte(highFlags));
    }
    if (ClassOf(data[at + length]) == ByteClass::Token) return nullptr;
    NameWords words;
    words.low = FoldCase(low) & LeadingBytes(length);
    words.high = length > sizeof low ? FoldCase(high) & LeadingBytes(length - sizeof low) : 0;
    words.length = length;
    const Name* named = FindName(words);
    // The white space after a name, most often one space, is passed over
    // now, while its byte is at hand.
    if (named != nullptr) position_ = at + length + (ClassOf(data[at + length]) == ByteClass::Space ? 1 : 0);
    return named;
  }

  // Finds the next token, skipping white space and comments; false at the end
  // (or on an unterminated text, with error_ set). The loops run over what
  // has been read and ask for more only at its end.
  bool NextToken() {
    for (;;) {
      const std::size_t size = text_.size();
      const char* const data = text_.data();
      std::size_t at = position_;
      while (at < size) {
        const ByteClass kind = ClassOf(data[at]);
        if (kind == ByteClass::LineEnd) {
          ++line_;
          inComment_ = false;
        } else if (inComment_ || kind == ByteClass::Space) {
        } else if (kind == ByteClass::Comment) {
          inComment_ = true;
        } else {
          break;
        }
        ++at;
      }
      position_ = at;
      if (at < size) break;
      std::size_t keep = position_;
      if (!More(keep)) return false;
    }
    std::size_t start = position_;
    if (text_[position_] == '"') {
      ++position_;
      for (;;) {
        if (position_ >= text_.size() && !More(start)) break;
        if (position_ >= text_.size()) continue;
        if (text_[position_] == '"' || text_[position_] == '\n') break;
        if (position_ - start > kLongestToken) {
          Fail("text longer than " + std::to_string(kLongestToken) + " bytes", text_.substr(start, position_ - start));
          return false;
        }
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
      const std::size_t size = text_.size();
      const char* const data = text_.data();
      // A token byte past the longest token is a mistake; up to it, the
      // bytes are taken at once.
      const std::size_t longest = start + kLongestToken + 1;
      const std::size_t limit = std::min(size, longest);
      std::size_t at = position_;
      // Eight bytes at a time while they can be read.
      while (std::endian::native == std::endian::little && limit - std::min(at, limit) >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        const std::uint64_t flags = MayEndToken(word);
        if (flags == 0) {
          at += sizeof word;
          continue;
        }
        at += static_cast<std::size_t>(FirstFlaggedByte(flags));
        if (ClassOf(data[at]) != ByteClass::Token) break;
        ++at;
      }
      while (at < limit && ClassOf(data[at]) == ByteClass::Token) ++at;
      position_ = at;
      if (at < size) {
        if (at >= longest && ClassOf(data[at]) == ByteClass::Token) {
          Fail("unknown token", text_.substr(start, position_ - start));
          return false;
        }
        break;
      }
      if (!More(start)) break;
    }
    token_ = text_.substr(start, position_ - start);
    return true;
  }

  // The token found last. With `kBuild` its event goes into `event` (a
  // text's into pending_); without, the token is only checked, and nothing
  // is kept that the check does not need.
  template <bool kBuild>
  Outcome Token(ScriptEvent& event) {
    if (token_.front() == '"') return Text<kBuild>();
    NameWords words;
    const std::size_t readable = text_.size() - static_cast<std::size_t>(token_.data() - text_.data());
    if (LowerName(token_, readable, words)) {
      if (const Name* named = FindName(words)) {
        if constexpr (kBuild) event = named->event;
        return Add<kBuild>(event);
      }
    }
    const std::size_t colon = token_.find(':');
    if (colon == std::string_view::npos || colon + 1 > kLongestName) return Fail("unknown token", token_);
    std::array<char, kLongestName> lowerBuffer{};
    for (std::size_t i = 0; i <= colon; ++i) {
      const char c = token_[i];
      lowerBuffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view prefix(lowerBuffer.data(), colon + 1);
    const std::string_view argument = token_.substr(colon + 1);
    if (prefix == "chr:" || prefix == "ext:") {
      const auto code = ParseNumber(argument, 0, kLargestByte);
      if (!code) return Fail("bad number (0..255)", token_);
      if constexpr (kBuild) {
        const auto byte = static_cast<std::uint8_t>(*code);
        event = KeyNamed(prefix == "chr:" ? OrdinaryKey(byte) : ExtendedKey(byte));
      }
      return Add<kBuild>(event);
    }
    if (prefix == "wait:") {
      const auto ms = ParseNumber(argument, 0, kLongestWaitMs);
      if (!ms) return Fail("bad number (0..86400000 milliseconds)", token_);
      pendingDelayMs_ += static_cast<std::uint64_t>(*ms);
      return Outcome::Nothing;
    }
    if (prefix == "move:") {
      const std::size_t comma = argument.find(',');
      const auto x = ParseNumber(argument.substr(0, comma), kSmallestCoordinate, kLargestCoordinate);
      const auto y = comma == std::string_view::npos
                         ? std::nullopt
                         : ParseNumber(argument.substr(comma + 1), kSmallestCoordinate, kLargestCoordinate);
      if (!x || !y) return Fail("bad number (move:X,Y with whole numbers)", token_);
      if constexpr (kBuild) {
        event = ScriptEvent{};
        event.kind = ScriptEvent::Kind::Move;
        event.x = static_cast<std::int16_t>(*x);
        event.y = static_cast<std::int16_t>(*y);
      }
      return Add<kBuild>(event);
    }
    if (prefix == "shot:") {
      if (argument.empty()) return Fail("missing file name", token_);
      if constexpr (kBuild) {
        event = ScriptEvent{};
        event.kind = ScriptEvent::Kind::Shot;
        event.shot = shots_;
        shotFile_ = argument;
      }
      ++shots_;
      return Add<kBuild>(event);
    }
    return Fail("unknown token", token_);
  }

  // Each character typed as the key that gives its code page 437 code.
  template <bool kBuild>
  Outcome Text() {
    if (token_.size() < 2 || token_.back() != '"') return Fail("unknown token", token_);
    std::string_view inner = token_.substr(1, token_.size() - 2);
    if (inner.find('"') != std::string_view::npos) return Fail("unknown token", token_);
    if constexpr (kBuild) pending_.clear();
    bool any = false;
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
      if constexpr (kBuild) {
        ScriptEvent event = KeyNamed(TypedKey(*code));
        Add<kBuild>(event);
        pending_.push_back(event);
      } else {
        any = true;
      }
    }
    // The delay before the text belongs to its first key; an empty text
    // types nothing and leaves it for the next event.
    if constexpr (!kBuild) {
      if (any) pendingDelayMs_ = 0;
    }
    return Outcome::Events;
  }

  // Stamps the event with the delay before it and its line.
  template <bool kBuild>
  Outcome Add(ScriptEvent& event) {
    if constexpr (kBuild) {
      event.delayMs = pendingDelayMs_;
      event.line = line_;
    }
    pendingDelayMs_ = 0;
    return Outcome::Event;
  }

  Outcome Fail(std::string_view what, std::string_view token) {
    pending_.clear();
    nextPending_ = 0;
    error_ = "line " + std::to_string(line_) + ": " + std::string(what) + ": " + QuotedToken(token);
    return Outcome::Failed;
  }

  int fd_ = -1;
  int stopFd_ = -1;  // readable: stop waiting for more script
  bool ended_ = false;
  std::string buffer_;
  std::size_t filled_ = 0;  // the bytes of buffer_ read so far; text_ views them
  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
  bool inComment_ = false;  // a comment runs on past what has been read
  std::string_view token_;
  std::uint64_t pendingDelayMs_ = 0;
  std::vector<ScriptEvent> pending_;  // the events of the last text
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
std::size_t ScriptReader::NextNames(std::span<ScriptEvent> events) { return impl_->NextNames(events); }
bool ScriptReader::CheckToEnd() { return impl_->CheckToEnd(); }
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

#include "platform/fatal_error.h"

#include <cstdio>
#include <utility>

namespace pm {
namespace {

constexpr const char* kModuleName = "PIXMASON";

// The failing place becomes a code address the way a linker would lay it out:
// a segment in the program's range and an offset within it. Hashing the
// operation's name keeps the address stable from run to run.
constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;
constexpr std::uint16_t kFirstCodeSegment = 0x1000;
constexpr std::uint16_t kCodeSegmentSpan = 0x7000;  // segments 0x1000..0x7FFF

std::uint32_t HashPlace(const std::string& place) {
  std::uint32_t hash = kFnvOffsetBasis;
  for (unsigned char c : place) {
    hash ^= c;
    hash *= kFnvPrime;
  }
  return hash;
}

std::string FormatReportLine(const std::string& message, std::uint16_t segment, std::uint16_t offset) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(segment), static_cast<unsigned>(offset));
  return message + " in module " + kModuleName + " at address " + address;
}

}  // namespace

FatalError::FatalError(std::string message, std::string place)
    : std::runtime_error(message + " (" + place + ")"),
      message_(std::move(message)),
      segment_(static_cast<std::uint16_t>(kFirstCodeSegment + (HashPlace(place) >> 16) % kCodeSegmentSpan)),
      offset_(static_cast<std::uint16_t>(HashPlace(place) & 0xFFFFu)) {}

std::string FatalError::ReportLine() const { return FormatReportLine(message_, segment_, offset_); }

}  // namespace pm

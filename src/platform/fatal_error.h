// The system's own fatal run-time error ("Illegal function call", "Disk full",
// ...). It is thrown by the platform operations and caught in one place, the
// program runner, which shows the report and ends the run.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pm {

inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kBadFileMode = "Bad file mode";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kBadFileName = "Bad file name";
// Not raised by the platform itself: a file the user may not write or read.
inline constexpr const char* kPermissionDenied = "Permission denied";

class FatalError : public std::runtime_error {
 public:
  // `place` names the failing operation; the report's address is derived from
  // it, so the same failure always reports the same address.
  FatalError(std::string message, std::string place);
  const std::string& Message() const { return message_; }
  std::uint16_t Segment() const { return segment_; }
  std::uint16_t Offset() const { return offset_; }
  // "<message> in module PIXMASON at address SSSS:OOOO"
  std::string ReportLine() const;

 private:
  std::string message_;
  std::uint16_t segment_;
  std::uint16_t offset_;
};

}  // namespace pm

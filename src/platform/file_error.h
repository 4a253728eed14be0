// File failures are values, the one convention of the file formats and the
// sprite kit: an operation that gives nothing back returns a FileResult
// (empty on success), one that gives a value returns a Result<T> (the value,
// or the FileError). The caller shows the message and goes on with nothing
// lost.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace pm {

struct FileError {
  // What the editor shows on its message line: one of the messages in
  // platform/fatal_error.h ("Disk full", "File not found", ...).
  std::string message;
  // What went wrong, in words: the kit prints it as its one line, the editor
  // writes it to the console beside the message. A codec over bytes knows no
  // file name; whoever read or writes the file puts "NAME: " in front.
  std::string detail;
};

// Empty on success.
using FileResult = std::optional<FileError>;

// A value, or why there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}          // NOLINT: a value converts
  Result(FileError error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: so does a failure

  explicit operator bool() const { return state_.index() == 0; }
  T& operator*() { return std::get<0>(state_); }
  const T& operator*() const { return std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }
  const FileError& Error() const { return std::get<1>(state_); }
  // The failure as a FileResult, for an operation that passes it on.
  FileResult Failure() const { return *this ? FileResult() : FileResult(Error()); }

 private:
  std::variant<T, FileError> state_;
};

}  // namespace pm

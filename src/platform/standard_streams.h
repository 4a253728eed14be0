// The program's lines on the terminal, written through the C library's
// streams. The C++ standard streams cost every run their set-up (the
// library's locale with all its facets, and eight streams) before main,
// whether anything is written or not: some 400 KB of the window's memory and
// part of its start. The program writes its few lines here instead.
#pragma once

#include <ostream>
#include <streambuf>
#include <string_view>

namespace pm {

// Written at once (standard output is flushed after each text).
void WriteStandardOutput(std::string_view text);
void WriteStandardError(std::string_view text);

// A std::ostream onto standard error, for the parts that write their output
// to a stream (the scripted run's console). Only a run that makes one pays
// for a stream.
class StandardErrorStream : public std::ostream {
 public:
  StandardErrorStream() : std::ostream(&buffer_) {}

 private:
  class Buffer : public std::streambuf {
   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
  };
  Buffer buffer_;
};

}  // namespace pm

/*
 * Passes text straight to the C library's stdout and stderr; the stream's buffer sets up no put
 * area, so inserted characters reach stderr through overflow or xsputn.
 */
#include "platform/standard_streams.h"

#include <cstdio>

namespace pm {

void WriteStandardOutput(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void WriteStandardError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

StandardErrorStream::Buffer::int_type StandardErrorStream::Buffer::overflow(int_type c) {
  // An eof argument carries no character; returning eof here would signal failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char character = traits_type::to_char_type(c);
  return std::fwrite(&character, 1, 1, stderr) == 1 ? c : traits_type::eof();
}

std::streamsize StandardErrorStream::Buffer::xsputn(const char* text, std::streamsize count) {
  return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), stderr));
}

}  // namespace pm

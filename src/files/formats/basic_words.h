// How the generated BASIC programs write numbers and integer arrays: the
// editor's own program and the converter's programs share these, so a word
// reads the same in every program this system writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pm {

// CR LF: the line end of every generated program.
inline constexpr std::string_view kBasicLineEnd = "\r\n";

// BASIC's STR$ of a whole number followed by the space PRINT leaves after it:
// a sign place (space or '-'), the digits, a space. BasicNumber(7) is " 7 ",
// BasicNumber(-16192) is "-16192 ".
std::string BasicNumber(long value);

// "DIM " + name + "(" + BasicNumber(bound) + ")" and " AS INTEGER", unless the
// name (without trailing spaces) already ends in a type character
// (% & ! # $), which gives the array its type by itself.
std::string QuickBasicDeclaration(const std::string& arrayName, long bound);

// One assignment per word, name( k ) = word, three to a line joined by " :",
// each line ended by CR LF; words[k] goes to index k.
std::string AssignmentLines(const std::string& arrayName, std::span<const std::int16_t> words);

}  // namespace pm

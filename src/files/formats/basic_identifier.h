// Whether a name can be an array of the generated programs in a BASIC
// dialect: the converter refuses one that the interpreter would not take,
// rather than write a program that stops with "Syntax error".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pm {

enum class BasicDialect { QuickBasic, GwBasic };

// Both dialects: a letter, then letters, digits and '.', at most 40
// characters (GW-BASIC tells names apart by their first 40 only), an integer
// '%' at the end allowed; not a reserved word of the dialect, and not
// starting with FN (a user function's call). Case does not matter. Empty
// when the name can be used, otherwise why not, in a few words.
std::optional<std::string> BasicNameProblem(std::string_view name, BasicDialect dialect);

// The reserved words the check refuses as names: GW-BASIC's (refused in
// both dialects) and QuickBASIC's further ones.
std::span<const std::string_view> GwBasicReservedWords();
std::span<const std::string_view> QuickBasicOnlyReservedWords();

// The name with `suffix` added before a '%' at its end: the names of the
// mask and frame-start arrays beside the sprite's ("IMAGE" and "MASK" give
// "IMAGEMASK", "IMG%" gives "IMGMASK%").
std::string DerivedBasicName(std::string_view name, std::string_view suffix);

}  // namespace pm

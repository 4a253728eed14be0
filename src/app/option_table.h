// The options of a command line, written once in a table: the arguments are
// read against it, and the usage line and the option list of --help are made
// from it, so an option added to a table is parsed, shown and documented in
// one place. pixmason's own line (command_line.h) and pixmason convert
// (kit_commands.h) each have one.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pm {

// What an option takes after it.
enum class OptionValue {
  None,            // a flag: --nearest
  Required,        // the next argument, or after '=': --scale 3, --scale=3
  OptionalNumber,  // after '=', or the next argument when it is a number
};

struct OptionSpec {
  std::string_view name{};       // "--scale"
  std::string_view valueName{};  // how usage and help show the value ("N"); empty for a flag
  OptionValue value = OptionValue::None;
  // The option's lines in the list of --help, '\n' between them; an option
  // without any is left out of the list.
  std::string_view help{};
  // A command line that uses it, shown under its help; empty for none.
  std::string_view example{};
  // The usage forms that name it, as bits the command defines; 0 for none.
  unsigned forms = 0;
  // Another spelling that means the same ("-h"); empty for none.
  std::string_view alias{};
};

struct OptionTable {
  std::span<const OptionSpec> options;
  // Whether an argument that starts with a single '-' is an option (pixmason's
  // own line) or an operand (the converter's, whose operands are files).
  bool singleDashOptions = false;
  // Where the help column of the option list starts.
  std::size_t helpColumn = 20;
};

// The option named `name` (or spelt so by its alias); nothing when none is.
const OptionSpec* FindOption(const OptionTable& table, std::string_view name);

// Whether any argument is exactly `option`'s name or alias, as --help is
// looked for before anything else is read.
bool ArgumentsHold(std::span<const std::string_view> arguments, const OptionSpec& option);

// An option as usage and help show it: "--scale N", "--mask [COLOUR]".
std::string OptionSynopsis(const OptionSpec& option);

// The options of usage form `form`, in the table's order, each in brackets:
// "[--scale N] [--state-dir DIR]".
std::string FormSynopsis(const OptionTable& table, unsigned form);

// The list of --help: each option with help as "  SYNOPSIS" (and ", ALIAS")
// padded to the help column, its help lines there, and its example two
// columns further in.
std::string OptionHelpList(const OptionTable& table);

// The option found and its value: for a flag none; for a required value the
// value (never empty); for an optional one the value when given.
using OptionHandler = std::function<std::optional<std::string>(const OptionSpec&, std::optional<std::string_view>)>;
// An argument that is no option.
using OperandHandler = std::function<std::optional<std::string>(std::string_view)>;

// Reads `arguments` in order against `table`, each option with its value to
// `onOption` and every other argument to `onOperand`. Returns the first
// problem, one line: "unknown option --bogus", "--scale needs a value",
// "--nearest takes no value", or one that a handler returned.
std::optional<std::string> ReadArguments(std::span<const std::string_view> arguments, const OptionTable& table,
                                         const OptionHandler& onOption, const OperandHandler& onOperand);

// A whole number of at most five decimal digits from `low` to `high`, the
// value of a numeric option; nothing for anything else.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high);

}  // namespace pm

/*
 * Reads a command's arguments against a table of options and writes the usage and help text from
 * the same table, so what is accepted and what is described stay together. ReadArguments classes
 * each argument, finds its option, collects its value and hands it to the caller's handlers. It
 * keeps no state between calls, and the meaning of a value is left to the handlers, which may use
 * ParseWholeNumber.
 */
#include "app/option_table.h"

#include <algorithm>

namespace pm {
namespace {

bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// In a single-dash table a lone - counts as an option too; in the other kind -x is an operand.
bool IsOption(const OptionTable& table, std::string_view argument) {
  return argument.starts_with(table.singleDashOptions ? "-" : "--");
}

}  // namespace

const OptionSpec* FindOption(const OptionTable& table, std::string_view name) {
  for (const OptionSpec& option : table.options) {
    // Without the emptiness test an empty name would match an option that has no alias.
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}

bool ArgumentsHold(std::span<const std::string_view> arguments, const OptionSpec& option) {
  return std::any_of(arguments.begin(), arguments.end(), [&option](std::string_view argument) {
    return argument == option.name || (!option.alias.empty() && argument == option.alias);
  });
}

std::string OptionSynopsis(const OptionSpec& option) {
  std::string text(option.name);
  if (option.value == OptionValue::Required) text += " " + std::string(option.valueName);
  if (option.value == OptionValue::OptionalNumber) text += " [" + std::string(option.valueName) + "]";
  return text;
}

std::string FormSynopsis(const OptionTable& table, unsigned form) {
  std::string text;
  for (const OptionSpec& option : table.options) {
    if ((option.forms & form) == 0) continue;
    if (!text.empty()) text += ' ';
    text += "[" + OptionSynopsis(option) + "]";
  }
  return text;
}

std::string OptionHelpList(const OptionTable& table) {
  std::string text;
  // Only the first line carries the head; it is emptied after use, so later lines get spaces
  // alone. With the column at 20, the 9 characters of "  --force" are padded with 11 more.
  const auto addLines = [&text](std::string_view lines, std::size_t indent, std::string head) {
    std::size_t start = 0;
    while (start <= lines.size()) {
      // After the last newline find gives npos, which min turns into the end of the text; start
      // then passes the size and the loop ends.
      const std::size_t end = std::min(lines.find('\n', start), lines.size());
      std::string line = std::move(head);
      // A head as wide as the column or wider keeps one space before the text.
      if (line.size() >= indent) line += ' ';
      line.resize(std::max(line.size(), indent), ' ');
      text += line + std::string(lines.substr(start, end - start)) + "\n";
      head.clear();
      start = end + 1;
    }
  };
  for (const OptionSpec& option : table.options) {
    if (option.help.empty()) continue;
    std::string head = "  " + OptionSynopsis(option);
    if (!option.alias.empty()) head += ", " + std::string(option.alias);
    addLines(option.help, table.helpColumn, std::move(head));
    if (!option.example.empty()) addLines(option.example, table.helpColumn + 2, {});
  }
  return text;
}

std::optional<std::string> ReadArguments(std::span<const std::string_view> arguments, const OptionTable& table,
                                         const OptionHandler& onOption, const OperandHandler& onOperand) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view name = arguments[i];
    if (!IsOption(table, name)) {
      if (auto problem = onOperand(name)) return problem;
      continue;
    }
    std::optional<std::string_view> value;
    // Cut at the first =, so --name=A=B gives the value A=B. With a single dash the whole argument
    // stays the name.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const OptionSpec* option = FindOption(table, name);
    if (option == nullptr) return "unknown option " + std::string(arguments[i]);
    switch (option->value) {
      case OptionValue::None:
        if (value) return std::string(option->name) + " takes no value";
        break;
      case OptionValue::Required:
        // The next argument is taken whatever it looks like, so --name --force makes --force the
        // name.
        if (!value && i + 1 < arguments.size()) value = arguments[++i];
        if (!value || value->empty()) return std::string(option->name) + " needs a value";
        break;
      case OptionValue::OptionalNumber:
        // A following argument is the value only when it is a number, as no
        // operand of a command with such an option is.
        if (!value && i + 1 < arguments.size() && IsNumber(arguments[i + 1])) value = arguments[++i];
        break;
    }
    if (auto problem = onOption(*option, value)) return problem;
  }
  return std::nullopt;
}

std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
  // Five characters at most keep the value at 99999 or below, so the sum cannot overflow an int.
  // Leading zeros count: 00016 reads as 16, 000016 is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace pm

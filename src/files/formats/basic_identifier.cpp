/*
 * Decides whether a name can stand as an array name in a BASIC program, and builds related names
 * from it. The check strips one type sign, tests the spelling, then compares an upper-case copy
 * with two word tables, the second for QuickBASIC alone. The first rule broken supplies the
 * answer, so the order of the tests decides which reason the user reads. No state is kept between
 * calls.
 */
#include "files/formats/basic_identifier.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace pm {

namespace {

// Counted without the '%' at the end: 40 letters and a '%' pass, 41 letters do not.
constexpr std::size_t kLongestName = 40;

// Reserved words that a name made of letters, digits and '.' can spell; the
// ones ending in '$' cannot collide with such a name.
constexpr std::string_view kGwBasicWords[] = {
    "ABS",    "AND",       "ASC",    "ATN",    "AUTO",   "BEEP",   "BLOAD",   "BSAVE",   "CALL",   "CALLS",  "CDBL",
    "CHAIN",  "CHDIR",     "CINT",   "CIRCLE", "CLEAR",  "CLOSE",  "CLS",     "COLOR",   "COM",    "COMMON", "CONT",
    "COS",    "CSNG",      "CSRLIN", "CVD",    "CVI",    "CVS",    "DATA",    "DEF",     "DEFDBL", "DEFINT", "DEFSNG",
    "DEFSTR", "DELETE",    "DIM",    "DRAW",   "EDIT",   "ELSE",   "END",     "ENVIRON", "EOF",    "EQV",    "ERASE",
    "ERDEV",  "ERL",       "ERR",    "ERROR",  "EXP",    "EXTERR", "FIELD",   "FILES",   "FIX",    "FN",     "FOR",
    "FRE",    "GET",       "GOSUB",  "GOTO",   "IF",     "IMP",    "INP",     "INPUT",   "INSTR",  "INT",    "IOCTL",
    "KEY",    "KILL",      "LCOPY",  "LEN",    "LET",    "LINE",   "LIST",    "LLIST",   "LOAD",   "LOC",    "LOCATE",
    "LOCK",   "LOF",       "LOG",    "LPOS",   "LPRINT", "LSET",   "MERGE",   "MKDIR",   "MOD",    "MOTOR",  "NAME",
    "NEW",    "NEXT",      "NOT",    "OFF",    "ON",     "OPEN",   "OPTION",  "OR",      "OUT",    "PAINT",  "PALETTE",
    "PCOPY",  "PEEK",      "PEN",    "PLAY",   "PMAP",   "POINT",  "POKE",    "POS",     "PRESET", "PRINT",  "PSET",
    "PUT",    "RANDOMIZE", "READ",   "REM",    "RENUM",  "RESET",  "RESTORE", "RESUME",  "RETURN", "RMDIR",  "RND",
    "RSET",   "RUN",       "SAVE",   "SCREEN", "SGN",    "SHELL",  "SIN",     "SOUND",   "SPC",    "SQR",    "STEP",
    "STICK",  "STOP",      "STRIG",  "SWAP",   "SYSTEM", "TAB",    "TAN",     "THEN",    "TIMER",  "TO",     "TROFF",
    "TRON",   "UNLOCK",    "USING",  "USR",    "VAL",    "VARPTR", "VIEW",    "WAIT",    "WEND",   "WHILE",  "WIDTH",
    "WINDOW", "WRITE",     "XOR",
};

// QuickBASIC's words beyond GW-BASIC's.
constexpr std::string_view kQuickBasicMoreWords[] = {
    "ACCESS", "ALIAS",  "ANY",    "APPEND", "AS",       "BASE",     "BINARY",   "BYVAL",   "CASE",
    "CDECL",  "CLNG",   "CONST",  "CVDMBF", "CVL",      "CVSMBF",   "DECLARE",  "DEFLNG",  "DO",
    "DOUBLE", "ELSEIF", "ENDIF",  "EXIT",   "FILEATTR", "FREEFILE", "FUNCTION", "INTEGER", "IS",
    "LBOUND", "LOCAL",  "LONG",   "LOOP",   "OUTPUT",   "RANDOM",   "REDIM",    "SADD",    "SEEK",
    "SEG",    "SELECT", "SETMEM", "SHARED", "SIGNAL",   "SINGLE",   "SLEEP",    "STATIC",  "STRING",
    "SUB",    "TYPE",   "UBOUND", "UEVENT", "UNTIL",    "VARSEG",
};

// Compares whole words exactly, so PRINT is found but PRINTER is not. The tables are in capitals,
// and so must the word be.
bool Contains(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// TYPE, for example, is in the second table only: refused for QuickBasic, accepted for GwBasic.
bool IsReserved(const std::string& upper, BasicDialect dialect) {
  if (Contains(kGwBasicWords, upper)) return true;
  return dialect == BasicDialect::QuickBasic && Contains(kQuickBasicMoreWords, upper);
}

}  // namespace

// The span views a constant table that lives as long as the program, so a caller may keep it.
std::span<const std::string_view> GwBasicReservedWords() { return kGwBasicWords; }
std::span<const std::string_view> QuickBasicOnlyReservedWords() { return kQuickBasicMoreWords; }

std::optional<std::string> BasicNameProblem(std::string_view name, BasicDialect dialect) {
  std::string_view body = name;
  // Only one sign is taken off. "IMG%%" leaves "IMG%", which the character loop refuses, and "%"
  // alone leaves nothing and counts as empty.
  if (!body.empty() && body.back() == '%') body.remove_suffix(1);
  if (body.empty()) return "it is empty";
  if (std::isalpha(static_cast<unsigned char>(body.front())) == 0) return "it does not start with a letter";
  for (const char c : body) {
    const auto byte = static_cast<unsigned char>(c);
    // Tested before the message below can quote the character: one byte cut out of a multi-byte
    // UTF-8 character would make that text invalid.
    if (byte >= 0x80) return "it holds a character that is not a letter, a digit or '.'";
    if (std::isalnum(byte) == 0 && c != '.')
      return "it holds '" + std::string(1, c) + "'; a name is letters, digits and '.'";
  }
  if (body.size() > kLongestName) return "it is longer than 40 characters";
  std::string upper(body);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Works on the name without its '%', so "print%" is refused as PRINT.
  if (IsReserved(upper, dialect)) return "it is a reserved word";
  // FN itself is in the first table and has been refused above; this catches longer names such as
  // "fnord".
  if (upper.starts_with("FN")) return "a name starting with FN calls a user function";
  return std::nullopt;
}

// Joins without checking. A valid 37-letter name with "MASK" comes to 41 letters, so a pass for
// the base name says nothing about the derived one.
std::string DerivedBasicName(std::string_view name, std::string_view suffix) {
  if (!name.empty() && name.back() == '%') {
    // The '%' has to stay last: "IMG%MASK" would fail BasicNameProblem, which allows that sign
    // only at the end.
    return std::string(name.substr(0, name.size() - 1)) + std::string(suffix) + "%";
  }
  return std::string(name) + std::string(suffix);
}

}  // namespace pm

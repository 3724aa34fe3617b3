// kordin get FILE RECNO FIELD and kordin set FILE RECNO FIELD VALUE: one field of one record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "command.h"
#include "session.h"
#include "terminal_text.h"

namespace kordin_tool {

namespace {

// Terminal text (UTF-8) in the table's character set: the inverse of to_terminal; characters
// the table's set lacks become '?'.
std::string from_terminal(const std::string& utf8) {
  static const std::map<std::string, char> kByCharacter = [] {
    std::map<std::string, char> map;
    for (int c = 0xFF; c >= 0x20; --c) {
      const char byte = static_cast<char>(c);
      map[to_terminal(std::string_view(&byte, 1))] = byte;
    }
    map["?"] = '?';
    return map;
  }();
  std::string ansi;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const auto found = kByCharacter.find(utf8.substr(i, length));
    ansi += found != kByCharacter.end() ? found->second : '?';
    i += length;
  }
  return ansi;
}

// Opens the table (read-only unless `writing`) and goes to the record; false after printing
// the engine's error.
bool open_at(const std::string& file, int32_t number, bool writing) {
  const int16_t area = writing ? KDUSEDBF(file.c_str()) : open_read_only(file);
  if (!area) {
    if (writing && !print_engine_error()) {
      std::fprintf(stderr, "kordin: cannot open %s\n", file.c_str());
    }
    return false;
  }
  if (KDGO(number)) return true;
  print_engine_error();
  KDCLOSE();
  return false;
}


// Replaces the field: a number goes into an N field right-aligned with its decimals, any
// other value as text. False after the engine reported why not (or the number was no number).
bool replace_field(const std::string& field, const std::string& value) {
  if (text_of(KDFIELDTYPE(field.c_str())) != "N") {
    return KDREPLSTRING(field.c_str(), from_terminal(value).c_str()) != 0;
  }
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  if (value.empty() || !end || *end != '\0') {
    std::fprintf(stderr, "kordin: %s is not a number\n", value.c_str());
    return false;
  }
  return KDREPLDOUBLE(field.c_str(), &number) != 0;
}

}  // namespace

int run_get(const Arguments& arguments) {
  if (arguments.size() != 3) return 2;
  const int32_t number = record_number_argument(arguments[1]);
  if (number == 0) return 2;
  if (!open_at(arguments[0], number, false)) return 1;
  const std::string value = text_of(KDFIELD(arguments[2].c_str()));
  KDCLOSE();
  if (print_engine_error()) return 1;
  std::printf("%s\n", to_terminal(value).c_str());
  return 0;
}

int run_set(const Arguments& arguments) {
  if (arguments.size() != 4) return 2;
  const int32_t number = record_number_argument(arguments[1]);
  if (number == 0) return 2;
  if (!open_at(arguments[0], number, true)) return 1;
  const bool replaced = replace_field(arguments[2], arguments[3]);
  const bool written = replaced && KDWRITE() != 0;
  const bool closed = KDCLOSE() != 0;
  if (print_engine_error() || !written || !closed) return 1;
  return 0;
}

}  // namespace kordin_tool

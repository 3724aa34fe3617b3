#include "index_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "code_pages.h"
#include "session.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {

constexpr int kKeyExpressionOffset = 22;  // in the NTX header
constexpr int kKeyExpressionSize = 256;
constexpr uintmax_t kNtxPage = 1024;  // an index is its header page and a root page at least

// The key expression written in the file's header, for messages about an index that would not
// open; empty when the file cannot be read.
std::string stored_key_expression(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::vector<char> header(kKeyExpressionOffset + kKeyExpressionSize, '\0');
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size()))) return {};
  const char* text = header.data() + kKeyExpressionOffset;
  return std::string(text, strnlen(text, kKeyExpressionSize - 1));
}

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool all_digits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int16_t open_index_file(const std::string& name) {
  if (!file_is_there(name, ".ntx", "an index")) return 0;
  const int16_t number = KDUSENTX(name.c_str());
  if (number) return number;
  char text[96] = {};
  if (!KDERRSTRING(text)) {
    complain(kBadData, "cannot open the index " + name);
    return 0;
  }
  const int error = std::atoi(text);
  std::fprintf(stderr, "kordin: %s: %s\n", name.c_str(), text);
  name_expression_fault(error);
  std::error_code ignored;
  const bool too_short = std::filesystem::file_size(existing_file(name, ".ntx"), ignored) < kNtxPage;
  if (error == 1442 || (error == 640 && too_short)) {
    complain(kBadData, name + " is not an NTX index");
    return 0;
  }
  note_failure(exit_code_of_error(error));
  // A key that names what the table does not have, or mixes its types wrongly.
  if (error == 956 || error == 560 || error == 2050) {
    const std::string key = stored_key_expression(existing_file(name, ".ntx"));
    complain(kBadData, name + ": its key '" + key +
                           "' does not fit this table's fields: an index of another table?");
  }
  return 0;
}

IndexInfo index_info(int16_t number) {
  IndexInfo info;
  kordin_index_facts(number, &info.facts);
  info.key = text_of(KDNTXEXPR(number));
  return info;
}

bool is_decimal_number(const std::string& text) {
  size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  const size_t point = text.find('.', at);
  const std::string whole = text.substr(at, point == std::string::npos ? std::string::npos : point - at);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return false;
  return (whole.empty() || all_digits(whole)) && (fraction.empty() || all_digits(fraction));
}

std::string date_as_dtos(const std::string& typed) {
  std::string digits;
  if (typed.size() == 10 && typed[4] == '-' && typed[7] == '-') {
    digits = typed.substr(0, 4) + typed.substr(5, 2) + typed.substr(8, 2);
  } else if (typed.size() == 8) {
    digits = typed;
  }
  if (digits.size() != 8 || !all_digits(digits)) return {};
  const int year = std::atoi(digits.substr(0, 4).c_str());
  const int month = std::atoi(digits.substr(4, 2).c_str());
  const int day = std::atoi(digits.substr(6, 2).c_str());
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return {};
  const int days = kDays[month - 1] + (month == 2 && is_leap(year) ? 1 : 0);
  return day <= days ? digits : std::string();
}

bool typed_seek_key(const IndexInfo& index, const std::string& typed, const CodePage* page,
                    std::string& key, std::string& why) {
  switch (index.facts.key_type) {
    case 'N': {
      if (!is_decimal_number(typed)) {
        why = "the key of " + index.key + " is a number: '" + typed + "' is none";
        return false;
      }
      // The engine's own STR() lays the number out as the index stores it (rounded to the key's
      // decimals; stars when it does not fit, which sort before every number).
      const std::string number = typed[0] == '+' ? typed.substr(1) : typed;
      const std::string layout = "STR(" + number + "," + std::to_string(index.facts.key_length) + "," +
                                 std::to_string(index.facts.key_decimals) + ")";
      std::vector<char> text(static_cast<size_t>(index.facts.key_length) + 1, '\0');
      if (!KDEVALSTRING(layout.c_str(), text.data())) {
        print_engine_error();
        return false;
      }
      key = text.data();
      return true;
    }
    case 'D': {
      const bool blank = typed.find_first_not_of(' ') == std::string::npos;
      key = blank ? std::string(8, ' ') : date_as_dtos(typed);
      if (key.empty()) why = "the key of " + index.key + " is a date: give it as 1999-12-31 or 19991231";
      return !key.empty();
    }
    default:
      key = encode(typed, page);
      return true;
  }
}

}  // namespace kordin_tool

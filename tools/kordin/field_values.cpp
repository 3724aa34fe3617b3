#include "field_values.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "kordin.h"
#include "session.h"

namespace kordin_tool {

namespace {

bool g_memo_errors = false;

std::string_view trimmed(std::string_view text, bool left) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  while (left && !text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

uint64_t little_endian(std::string_view bytes) {
  uint64_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

Value number(std::string text) { return {ValueKind::kNumber, std::move(text)}; }

// "  12.50" as the JSON number 12.50 (".5" as 0.5, "+5" and "5." as 5); the stars of a number
// that did not fit its field are no number (null, as other readers give it, though people see
// the stars); other text that is no number (damage) stays text.
Value decimal_number(std::string_view stored) {
  std::string_view text = trimmed(stored, true);
  if (text.empty()) return {};
  if (text.find_first_not_of('*') == std::string_view::npos) return {ValueKind::kNull, std::string(text)};
  std::string out;
  if (text.front() == '-' || text.front() == '+') {
    if (text.front() == '-') out += '-';
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(whole) || !digits(fraction) || (whole.empty() && fraction.empty())) {
    return {ValueKind::kText, std::string(trimmed(stored, true))};
  }
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  out += whole.empty() ? "0" : std::string(whole);
  if (!fraction.empty()) out += "." + std::string(fraction);
  return number(out);
}

Value iso_date(std::string_view stored) {
  const std::string_view text = trimmed(stored, true);
  if (text.empty() || text == "00000000") return {};
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return {ValueKind::kText, std::string(text)};
  }
  return {ValueKind::kDate, std::string(text.substr(0, 4)) + "-" + std::string(text.substr(4, 2)) + "-" +
                                std::string(text.substr(6, 2))};
}

Value logical(std::string_view stored) {
  const char c = stored.empty() ? ' ' : stored[0];
  if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return {ValueKind::kLogical, "true"};
  if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return {ValueKind::kLogical, "false"};
  return {};
}

// A Julian day number and milliseconds since midnight as an ISO date and time.
Value date_time(std::string_view bytes) {
  const auto day = static_cast<int64_t>(little_endian(bytes.substr(0, 4)));
  const auto milliseconds = static_cast<int64_t>(little_endian(bytes.substr(4, 4)));
  if (day == 0) return {};
  // Gregorian calendar from the Julian day number.
  const int64_t a = day + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  const int64_t d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  const int64_t dd = e - (153 * m + 2) / 5 + 1, mm = m + 3 - 12 * (m / 10), yy = 100 * b + d - 4800 + m / 10;
  const int64_t seconds = (milliseconds + 500) / 1000;
  char text[128];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(yy),
                static_cast<long long>(mm), static_cast<long long>(dd),
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60));
  return {ValueKind::kDate, text};
}

Value currency(std::string_view bytes) {
  const auto value = static_cast<int64_t>(little_endian(bytes));
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%04llu", value < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 10000),
                static_cast<unsigned long long>(magnitude % 10000));
  return number(text);
}

Value binary_double(std::string_view bytes) {
  const uint64_t bits = little_endian(bytes);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return number(std::string(text, result.ptr));
}

Value hexadecimal(std::string_view bytes) {
  std::string text;
  char pair[3];
  for (const unsigned char c : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", c);
    text += pair;
  }
  return {ValueKind::kBinary, text};
}

bool null_flag(const TableFacts& facts, int bit, std::string_view record) {
  if (bit < 0 || facts.null_flags < 0) return false;
  const TableField& flags = facts.fields[static_cast<size_t>(facts.null_flags)];
  const size_t byte = static_cast<size_t>(flags.offset + bit / 8);
  return byte < record.size() && (static_cast<unsigned char>(record[byte]) >> (bit % 8) & 1) != 0;
}

// True after a memo error, printed the first time it is seen.
bool memo_failed() {
  char error[96] = {};
  if (!KDERRSTRING(error)) return false;
  static std::set<std::string> printed;
  if (printed.insert(error).second) std::fprintf(stderr, "kordin: %s\n", error);
  note_failure(exit_code_of_error(std::atoi(error)));
  g_memo_errors = true;
  return true;
}

// The memo text through the engine; null when there is none or it cannot be read.
Value memo(const TableFacts& facts, const TableField& field) {
  const char* name = field.engine_name.c_str();
  const bool picture = KDISPICTURE(name) != 0;
  if (memo_failed()) return {};
  if (picture) return {ValueKind::kText, "(binary object)"};
  const bool present = KDISMEMO(name) != 0;
  if (memo_failed() || !present) return {};
  const std::string text = text_of(KDMEMOREAD(name, 0));
  if (memo_failed()) return {};
  return {ValueKind::kText, decode(text, facts.page)};
}

}  // namespace

bool shown_as_hex(const TableFacts& facts, char type) {
  const std::string known = facts.foxpro() ? "CNFDLMIYTBV0" : "CNFDLM";
  return known.find(type) == std::string::npos;
}

bool memo_errors_seen() { return g_memo_errors; }

Value field_value(const TableFacts& facts, const TableField& field, std::string_view record) {
  std::string_view bytes = record.substr(std::min(record.size(), static_cast<size_t>(field.offset)),
                                         static_cast<size_t>(field.length));
  if (null_flag(facts, field.null_bit, record)) return {};
  if (shown_as_hex(facts, field.type)) return hexadecimal(bytes);
  switch (field.type) {
    case 'N':
    case 'F':
      return decimal_number(bytes);
    case 'D':
      return iso_date(bytes);
    case 'L':
      return logical(bytes);
    case 'M':
      return memo(facts, field);
    case 'I':
      return bytes.size() == 4 ? number(std::to_string(static_cast<int32_t>(little_endian(bytes))))
                               : hexadecimal(bytes);
    case 'Y':
      return bytes.size() == 8 ? currency(bytes) : hexadecimal(bytes);
    case 'T':
      return bytes.size() == 8 ? date_time(bytes) : hexadecimal(bytes);
    case 'B':
      return bytes.size() == 8 ? binary_double(bytes) : hexadecimal(bytes);
    case 'V':
      if (null_flag(facts, field.varlength_bit, record) && !bytes.empty()) {
        bytes = bytes.substr(0, std::min<size_t>(static_cast<unsigned char>(bytes.back()), bytes.size() - 1));
      }
      return {ValueKind::kText, decode(trimmed(bytes, false), facts.page)};
    case '0':
      return hexadecimal(bytes);
    default:
      return {ValueKind::kText, decode(trimmed(bytes, false), facts.page)};
  }
}

}  // namespace kordin_tool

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

// Set by memo_failed and not cleared here, so memo_errors_seen covers all values read so far.
bool g_memo_errors = false;

// Zero bytes count as blanks. Character fields pass false for `left`, since their leading blanks
// are part of the text.
std::string_view trimmed(std::string_view text, bool left) {
  const auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  while (left && !text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

uint64_t little_endian(std::string_view bytes) {
  uint64_t value = 0;
  // Starts at the last byte, the highest one: 0x10 0x27 gives 0x27, then 0x2710, which is 10000.
  // At most eight bytes fit the result.
  for (size_t i = bytes.size(); i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

ValueKind logical(std::string_view stored, std::string& out) {
  const char c = stored.empty() ? ' ' : stored[0];
  if (c == 'T' || c == 't' || c == 'Y' || c == 'y') {
    out.append("true");
    return ValueKind::kLogical;
  }
  if (c == 'F' || c == 'f' || c == 'N' || c == 'n') {
    out.append("false");
    return ValueKind::kLogical;
  }
  return ValueKind::kNull;
}

// A Julian day number and milliseconds since midnight as an ISO date and time.
ValueKind date_time(std::string_view bytes, std::string& out) {
  const auto stored_day = static_cast<int64_t>(little_endian(bytes.substr(0, 4)));
  const auto milliseconds = static_cast<int64_t>(little_endian(bytes.substr(4, 4)));
  if (stored_day == 0) return ValueKind::kNull;
  // To the nearest second: the last half second of a day is the next day's midnight.
  const int64_t rounded = (milliseconds + 500) / 1000;
  const int64_t day = stored_day + rounded / 86400, seconds = rounded % 86400;
  // Gregorian calendar from the Julian day number.
  const int64_t a = day + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
  const int64_t d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
  const int64_t dd = e - (153 * m + 2) / 5 + 1, mm = m + 3 - 12 * (m / 10), yy = 100 * b + d - 4800 + m / 10;
  char text[128];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld", static_cast<long long>(yy),
                static_cast<long long>(mm), static_cast<long long>(dd),
                static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                static_cast<long long>(seconds % 60));
  out.append(text);
  return ValueKind::kDate;
}

ValueKind currency(std::string_view bytes, std::string& out) {
  const auto value = static_cast<int64_t>(little_endian(bytes));
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%04llu", value < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 10000),
                static_cast<unsigned long long>(magnitude % 10000));
  out.append(text);
  return ValueKind::kNumber;
}

ValueKind binary_double(std::string_view bytes, std::string& out) {
  const uint64_t bits = little_endian(bytes);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
  return ValueKind::kNumber;
}

ValueKind integer(std::string_view bytes, std::string& out) {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<int32_t>(little_endian(bytes)));
  out.append(text, result.ptr);
  return ValueKind::kNumber;
}

ValueKind hexadecimal(std::string_view bytes, std::string& out) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0F];
  }
  return ValueKind::kBinary;
}

bool null_flag(const TableFacts& facts, int bit, std::string_view record) {
  if (bit < 0 || facts.null_flags < 0) return false;
  const TableField& flags = facts.fields[static_cast<size_t>(facts.null_flags)];
  // Bit 10 is bit 2 of the second flag byte. A record too short to hold the byte counts as not
  // null.
  const size_t byte = static_cast<size_t>(flags.offset + bit / 8);
  return byte < record.size() && (static_cast<unsigned char>(record[byte]) >> (bit % 8) & 1) != 0;
}

Value stored(const TableFacts& facts, const TableField& field, std::string_view bytes) {
  Value value;
  value.kind = stored_value(facts, field, bytes, value.text);
  return value;
}

// True after a memo error, printed (with the memo file's name) the first time it is seen.
bool memo_failed(const TableFacts& facts) {
  char error[96] = {};
  if (!KDERRSTRING(error)) return false;
  static std::set<std::string> printed;
  if (printed.insert(error).second) std::fprintf(stderr, "kordin: %s: %s\n", facts.memo_file.c_str(), error);
  note_failure(exit_code_of_error(std::atoi(error)));
  g_memo_errors = true;
  return true;
}

// The memo text through the engine; null when there is none or it cannot be read (a memo file
// that is missing, or no file, has been reported when the table opened).
Value memo(const TableFacts& facts, const TableField& field) {
  if (!facts.memo_found) {
    g_memo_errors = true;
    return {};
  }
  const char* name = field.engine_name.c_str();
  const bool picture = KDISPICTURE(name) != 0;
  if (memo_failed(facts)) return {};
  if (picture) return {ValueKind::kText, "(binary object)"};
  const bool present = KDISMEMO(name) != 0;
  if (memo_failed(facts) || !present) return {};
  const std::string text = text_of(KDMEMOREAD(name, 0));
  if (memo_failed(facts)) return {};
  return {ValueKind::kText, decode(text, facts.page)};
}

}  // namespace

// "  12.50" as the JSON number 12.50 (".5" as 0.5, "+5" and "5." as 5); the stars of a number
// that did not fit its field are no number (null, as other readers give it, though people see
// the stars); other text that is no number (damage) stays text.
ValueKind decimal_value(std::string_view stored, std::string& out) {
  std::string_view text = trimmed(stored, true);
  if (text.empty()) return ValueKind::kNull;
  if (text.front() == '*' && text.find_first_not_of('*') == std::string_view::npos) {
    out.append(text);
    return ValueKind::kNull;
  }
  const bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  // Digits, then at most one point and digits.
  size_t point = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') continue;
    if (text[i] != '.' || point != std::string_view::npos) {
      out.append(trimmed(stored, true));
      return ValueKind::kText;
    }
    point = i;
  }
  std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) {
    out.append(trimmed(stored, true));
    return ValueKind::kText;
  }
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  if (negative) out += '-';
  out.append(whole.empty() ? std::string_view("0") : whole);
  if (!fraction.empty()) {
    out += '.';
    out.append(fraction);
  }
  return ValueKind::kNumber;
}

ValueKind date_value(std::string_view stored, std::string& out) {
  const std::string_view text = trimmed(stored, true);
  if (text.empty() || text == "00000000") return ValueKind::kNull;
  if (text.size() != 8 || !all_digits(text)) {
    out.append(text);
    return ValueKind::kText;
  }
  const size_t at = out.size();
  out.resize(at + 10);
  char* date = out.data() + at;
  std::memcpy(date, text.data(), 4);
  date[4] = '-';
  std::memcpy(date + 5, text.data() + 4, 2);
  date[7] = '-';
  std::memcpy(date + 8, text.data() + 6, 2);
  return ValueKind::kDate;
}

bool shown_as_hex(const TableFacts& facts, char type) {
  const std::string_view known = facts.foxpro() ? "CNFDLMIYTBV0" : "CNFDLM";
  return known.find(type) == std::string_view::npos;
}

bool memo_errors_seen() { return g_memo_errors; }

ValueKind stored_value(const TableFacts& facts, const TableField& field, std::string_view bytes, std::string& text) {
  if (shown_as_hex(facts, field.type)) return hexadecimal(bytes, text);
  const bool eight = bytes.size() == 8;
  switch (field.type) {
    case 'N':
    case 'F':
      return decimal_value(bytes, text);
    case 'D':
      return date_value(bytes, text);
    case 'L':
      return logical(bytes, text);
    case 'I':
      return bytes.size() == 4 ? integer(bytes, text) : hexadecimal(bytes, text);
    case 'Y':
      return eight ? currency(bytes, text) : hexadecimal(bytes, text);
    case 'T':
      return eight ? date_time(bytes, text) : hexadecimal(bytes, text);
    case 'B':
      return eight ? binary_double(bytes, text) : hexadecimal(bytes, text);
    default:
      return hexadecimal(bytes, text);
  }
}

Value field_value(const TableFacts& facts, const TableField& field, std::string_view record) {
  std::string_view bytes = record.substr(std::min(record.size(), static_cast<size_t>(field.offset)),
                                         static_cast<size_t>(field.length));
  if (null_flag(facts, field.null_bit, record)) return {};
  if (shown_as_hex(facts, field.type)) return stored(facts, field, bytes);
  switch (field.type) {
    case 'M':
      return memo(facts, field);
    case 'V':
      if (null_flag(facts, field.varlength_bit, record) && !bytes.empty()) {
        bytes = bytes.substr(0, std::min<size_t>(static_cast<unsigned char>(bytes.back()), bytes.size() - 1));
      }
      return {ValueKind::kText, decode(trimmed(bytes, false), facts.page)};
    case 'C':
      return {ValueKind::kText, decode(trimmed(bytes, false), facts.page)};
    default:
      return stored(facts, field, bytes);
  }
}

}  // namespace kordin_tool

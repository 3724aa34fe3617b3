/*
 * Resolves field names to a work area and field number, and converts between the bytes of that
 * area's record buffer and text, numbers and logical values. A FieldArgument lets its alias prefix
 * switch the current area, or else runs automatic selection, and then searches the current area's
 * descriptors. The resulting reference holds only indexes, so each access looks up the area and
 * descriptor again. All puts end in put_text, which changes the buffer and marks the record;
 * writing it to the file is left to others.
 */
#include "engine/fields.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/aliases.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/selection.h"
#include "engine/text.h"
#include "base/dates.h"
#include "base/number_format.h"

namespace kordin::engine {

namespace {

constexpr size_t kSignificantName = 10;
// Field arguments are read no further than this (an alias, a point and a field name fit).
constexpr size_t kMaxFieldArgument = 255;
constexpr size_t kDateLength = 8;

std::string_view bounded(const char* text, size_t limit) {
  return text ? std::string_view(text, strnlen(text, limit)) : std::string_view();
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed, the
// same set as isspace in the C locale but independent of the host's locale.
bool is_blank_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

size_t skip_blanks(std::string_view text, size_t i) {
  while (i < text.size() && is_blank_space(text[i])) ++i;
  return i;
}

size_t skip_digits(std::string_view text, size_t i) {
  while (i < text.size() && is_digit(text[i])) ++i;
  return i;
}

// The end of the decimal number (digits, point, digits, exponent) that starts at `i`; `i`
// itself when there is none.
size_t number_end(std::string_view text, size_t i) {
  const size_t whole = skip_digits(text, i);
  size_t end = whole;
  if (end < text.size() && text[end] == '.') end = skip_digits(text, end + 1);
  // "5." and ".5" are numbers, but a lone "." is not: there whole is still i and end is just past
  // the point.
  if (end == i || (whole == i && end == i + 1)) return i;  // no digit at all
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const size_t digits_end = skip_digits(text, exponent);
    // An exponent counts only when it has digits: "12e+3" ends at 5, while "12e+" ends at 2 and
    // reads as 12.
    if (digits_end > exponent) end = digits_end;
  }
  return end;
}

// The significant part of a field argument: at most 10 characters, up to the first blank.
std::string significant_name(std::string_view name) {
  name = name.substr(0, std::min(name.size(), kSignificantName));
  // The explicit length 2 is needed because the set contains a zero byte, at which a plain literal
  // would end.
  const size_t blank = name.find_first_of(std::string_view(" \0", 2));
  if (blank != std::string_view::npos) name = name.substr(0, blank);
  return to_upper(name);
}

// strncmp compares only the length of the wanted name, so the next character must end the stored
// one; otherwise CUST would match CUSTNO. A name of the full 10 characters has no next character
// to test. Stored names are compared as they are with an upper-case name, so lower-case ones do
// not match.
bool name_matches(const FieldDescriptor& field, const std::string& name) {
  if (std::strncmp(field.name, name.c_str(), name.size()) != 0) return false;
  const char next = name.size() < kSignificantName ? field.name[name.size()] : '\0';
  return next == '\0' || next == ' ';
}

}  // namespace

FieldRef find_field_in(int area_index, std::string_view name, bool report) {
  const WorkArea* area = work_area_at(area_index);
  if (!area) {
    if (report) report_error(kErrNoDatabase);
    return {};
  }
  const std::string wanted = significant_name(name);
  if (!wanted.empty()) {
    // The first match wins, so a second field with the same significant name cannot be reached by
    // name.
    for (int i = 0; i < area->field_count; ++i) {
      if (name_matches(area->fields[i], wanted)) return FieldRef{area_index, i};
    }
  }
  if (report) report_error(kErrInvalidFieldName, std::string(name));
  return {};
}

FieldRef find_field(std::string_view name) {
  return find_field_in(engine().current_area, name, true);
}

const FieldDescriptor* field_descriptor(FieldRef ref) {
  const WorkArea* area = work_area_at(ref.area);
  // The indexes are checked again on every access, so a reference left from a table with more
  // fields gives null, not a read past the array.
  if (!area || ref.field < 0 || ref.field >= area->field_count) return nullptr;
  return &area->fields[ref.field];
}

std::string_view field_bytes(FieldRef ref) {
  const FieldDescriptor* field = field_descriptor(ref);
  if (!field) return {};
  const WorkArea* area = work_area_at(ref.area);
  // The view points into the record buffer and is no copy: a later put into the field changes what
  // it shows.
  return std::string_view(area->record + field->offset, field->length);
}

AliasPrefix::AliasPrefix(std::string_view name) : name_(name) {
  const size_t point = name.find('.');
  // Without a point or a known alias, name_ keeps the whole argument, point included, and that is
  // what is looked up and reported.
  if (point == std::string_view::npos) return;
  const int area = find_alias(name.substr(0, point));
  if (area < 0) return;
  EngineState& state = engine();
  // This can be -1 when no area was current. kNone is -2 so that found() still tells that case
  // from no alias at all.
  previous_ = state.current_area;
  state.current_area = static_cast<int16_t>(area);
  name_ = std::string(name.substr(point + 1));
}

AliasPrefix::~AliasPrefix() {
  // A previous value of -1 is not put back, so the alias's area stays current when none was
  // before.
  if (previous_ != kNone && previous_ >= 0) engine().current_area = static_cast<int16_t>(previous_);
}

// The prefix is built first because find_field searches the current area, which the prefix may
// have switched. When automatic selection fails, the reference stays invalid and no lookup is
// made.
FieldArgument::FieldArgument(const char* name) : prefix_(bounded(name, kMaxFieldArgument)) {
  if (!prefix_.found() && !automatic_selection(false)) return;
  ref_ = find_field(prefix_.name());
}

// Only for a valid argument: the pointer is dereferenced without a test.
WorkArea& FieldArgument::area() const { return *work_area_at(ref_.area); }

std::string_view field_text(FieldRef ref, size_t limit) {
  const std::string_view bytes = field_bytes(ref);
  return bytes.substr(0, std::min(bytes.size(), limit));
}

int32_t read_integer(std::string_view text) {
  size_t i = skip_blanks(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Held in 64 bits because the negated INT32_MIN does not fit in 32. For "-2147483649" the last
  // digit gives 2147483649, cut to 2147483648 and negated to INT32_MIN. Cutting at each digit also
  // keeps the product from overflowing on long digit strings.
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t value = 0;
  for (; i < text.size() && is_digit(text[i]); ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), limit);
  }
  return static_cast<int32_t>(negative ? -value : value);
}

double read_number(std::string_view text) {
  size_t i = skip_blanks(text, 0);
  bool negative = false;
  // The sign is taken off by hand because from_chars does not accept a leading plus.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t end = number_end(text, i);
  double value = 0.0;
  // from_chars reads the C locale's way whatever locale the host set.
  const auto [ptr, error] = std::from_chars(text.data() + i, text.data() + end, value);
  // Text without a number gives an empty range, which from_chars rejects, so it ends here as 0, as
  // does a value out of double's range.
  if (error != std::errc() || ptr != text.data() + end) return 0.0;
  return negative ? -value : value;
}

double field_number(FieldRef ref) {
  const FieldDescriptor* field = field_descriptor(ref);
  if (!field) return 0.0;
  if (field->type != 'D') return read_number(field_text(ref, kMaxNumberText));
  char date[kDateLength];
  // Blanks first, so that a field shorter than 8 bytes still hands date_to_day eight defined
  // characters.
  std::memset(date, ' ', sizeof date);
  const std::string_view bytes = field_text(ref, kDateLength);
  std::memcpy(date, bytes.data(), bytes.size());
  double day = 0.0;
  return base::date_to_day(date, day) == base::kDateValid ? day : 0.0;
}

int logical_value(FieldRef ref) {
  const std::string_view bytes = field_bytes(ref);
  if (bytes.empty()) return 0;
  const char c = bytes[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y' ? 1 : 0;
}

bool field_is_empty(FieldRef ref) {
  const FieldDescriptor* field = field_descriptor(ref);
  if (!field) return true;
  // Text that is no number, such as a field full of asterisks, also reads as 0 and so counts as
  // empty.
  if (field->type == 'N') return field_number(ref) == 0.0;
  return field_text(ref).find_first_not_of(' ') == std::string_view::npos;
}

void mark_record_changed(WorkArea& area) {
  if (!area.eof) area.record_changed = 1;
}

// A field of length 5 stores "ABCDEFG" as "ABCDE" and fills "AB" up with three blanks. Read-only
// tables are not checked here; that is left to the caller, as replaceable does.
void put_text(FieldRef ref, std::string_view text) {
  const FieldDescriptor* field = field_descriptor(ref);
  if (!field) return;
  WorkArea& area = *work_area_at(ref.area);
  char* target = area.record + field->offset;
  const size_t copied = std::min<size_t>(text.size(), field->length);
  std::memcpy(target, text.data(), copied);
  std::memset(target + copied, ' ', field->length - copied);
  mark_record_changed(area);
}

void put_number(FieldRef ref, double value) {
  const FieldDescriptor* field = field_descriptor(ref);
  if (!field) return;
  if (field->type == 'D') {
    char date[kDateLength];
    if (base::day_to_date(value, date) != 0) report_error(kErrInvalidDateFormat);
    put_text(ref, std::string_view(date, sizeof date));
    return;
  }
  const int width = std::min<int>(field->length, base::kMaxNumberWidth);
  // The result must not be longer than width: the padding below is an unsigned subtraction that
  // would wrap round.
  const std::string number = base::format_number(value, width, field->decimals);
  // A field wider than the formatter's widest text is filled with blanks on the left.
  put_text(ref, std::string(field->length - number.size(), ' ') + number);
}

}  // namespace kordin::engine

// Field access: resolving field names (with an optional alias prefix) and reading and putting
// field contents in the current record buffer. This is the only reader of field bytes for the
// expression evaluator, the index key builder and the browse windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/field_descriptor.h"
#include "engine/work_area.h"

namespace kordin::engine {

// A field: the work area's 0-based index and the 0-based field number; (-1, -1) when a lookup
// failed.
struct FieldRef {
  int area = -1;
  int field = -1;
  bool valid() const { return area >= 0 && field >= 0; }
};

// The field called `name` (up to 10 significant characters, without regard to case, ending at
// the first blank) in the current work area. Reports 1409 without a current work area and 944
// (with the name) when no field matches.
FieldRef find_field(std::string_view name);

// The same lookup in the work area at `area`, reporting 944 only when `report` is set.
FieldRef find_field_in(int area, std::string_view name, bool report);

// The descriptor of a valid reference, null otherwise.
const FieldDescriptor* field_descriptor(FieldRef ref);

// The field's bytes in its work area's current record buffer (length bytes).
std::string_view field_bytes(FieldRef ref);

// An alias prefix "ALIAS." of a field name: while it lives, the alias's work area is current;
// the name without the prefix is in name(). Without a (known) alias it changes nothing.
class AliasPrefix {
 public:
  explicit AliasPrefix(std::string_view name);
  ~AliasPrefix();
  AliasPrefix(const AliasPrefix&) = delete;
  AliasPrefix& operator=(const AliasPrefix&) = delete;

  // True when an alias was found: the export then runs no automatic selection.
  bool found() const { return previous_ != kNone; }
  std::string_view name() const { return name_; }

 private:
  static constexpr int kNone = -2;
  std::string name_;
  int previous_ = kNone;
};

// The field an export names. An alias prefix makes the alias's table current for as long as
// the argument lives (and no automatic selection runs); otherwise automatic selection runs.
// Reports 1409 or 944. The caller's string is never changed: the prefix is cut from a copy.
class FieldArgument {
 public:
  explicit FieldArgument(const char* name);
  FieldArgument(const FieldArgument&) = delete;
  FieldArgument& operator=(const FieldArgument&) = delete;

  bool valid() const { return ref_.valid(); }
  FieldRef ref() const { return ref_; }
  const FieldDescriptor& descriptor() const { return *field_descriptor(ref_); }
  WorkArea& area() const;
  // The name as looked up (without the alias prefix), for error texts.
  std::string_view name() const { return prefix_.name(); }

 private:
  AliasPrefix prefix_;
  FieldRef ref_;
};

// The longest field text the reading exports return; integers are read from at most 127
// characters of a field, numbers from at most 49.
constexpr size_t kMaxFieldText = 255;
constexpr size_t kMaxIntegerText = 127;
constexpr size_t kMaxNumberText = 49;

// The field's text, at most `limit` bytes.
std::string_view field_text(FieldRef ref, size_t limit = kMaxFieldText);

// A decimal integer at the start of `text`: blanks skipped, an optional sign, digits up to the
// first other character; 0 without digits. Saturates at the 32-bit limits.
int32_t read_integer(std::string_view text);
// A decimal number at the start of `text`: blanks skipped, an optional sign, digits with an
// optional point and exponent; 0 without a number.
double read_number(std::string_view text);

// The field's value as a number: the day number of a D field (0 for an empty or invalid
// date), else its text read as a decimal number.
double field_number(FieldRef ref);
// 1 when the field's first character is T, t, Y or y, else 0.
int logical_value(FieldRef ref);
// An N field is empty when its value is 0; any other when its text holds only blanks.
bool field_is_empty(FieldRef ref);

// Puts text into the field, cut to its length or padded with blanks, and marks the record
// changed (unless at the end position).
void put_text(FieldRef ref, std::string_view text);
// Puts a number: a D field receives the date CCYYMMDD of the day number, every other field
// the value right-aligned with the field's decimals ("*" throughout when it does not fit).
void put_number(FieldRef ref, double value);
// Marks the record of the work area changed, unless it is at the end position.
void mark_record_changed(WorkArea& area);

}  // namespace kordin::engine

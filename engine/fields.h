// Field access: resolving field names (with an optional alias prefix) and reading and putting
// field contents in the current record buffer. This is the only reader of field bytes for the
// expression evaluator, the index key builder and the browse windows.
#pragma once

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

}  // namespace kordin::engine

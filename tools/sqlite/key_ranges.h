// Which SQL comparisons an index's key can answer, and the seek keys for their values.
//
// An index serves a column when its key is the field itself, DTOS(field) of a date field, or
// UPPER(field) of a character field (then only equality compared with COLLATE NOCASE). A range
// is sought inclusively at both ends and SQLite checks every row again, so the keys only have
// to find a superset of the answer: the first key not less than the lower bound (as a prefix),
// and the first key past the upper bound, where the scan stops.
#pragma once

#include <optional>
#include <string>

#include <sqlite3ext.h>

#include "engine_calls.h"

namespace kordin_sqlite {

enum class KeyShape { kNone, kField, kUpperField };

struct KeyPlan {
  KeyShape shape = KeyShape::kNone;
  int field = -1;  // the column it serves
};

// What the key expression of an index serves.
KeyPlan plan_for_key(const std::string& expression, const std::vector<FieldInfo>& fields);

// Whether a comparison of the column compared under `collation` can use the plan: equality
// always (NOCASE for an UPPER key, BINARY otherwise), ranges only on keys of the field itself.
bool plan_serves(const KeyPlan& plan, const FieldInfo& field, bool equality, const char* collation);

// The seek text for the first key not less than `value`; none when the value cannot be sought
// (the wrong type, a number too wide for the field, text the key's order does not sort as SQL
// does) and the table is then scanned.
std::optional<std::string> lower_key(const KeyPlan& plan, const FieldInfo& field, const CodePage* page,
                                     sqlite3_value* value, bool equality);
// The seek text for the first key greater than every key `value` matches; an empty text when
// no key is greater (the scan runs to the end of the index).
std::optional<std::string> past_key(const KeyPlan& plan, const FieldInfo& field, const CodePage* page,
                                    sqlite3_value* value, bool equality);

}  // namespace kordin_sqlite

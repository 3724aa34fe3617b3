// What the memo exports share: the memo field checks.
#pragma once

#include "engine/fields.h"

namespace kordin::memo {

// True when the resolved field is of type M; otherwise reports 1436 with the field name.
bool require_memo_field(const engine::FieldArgument& argument);

// Reports 1436 with the field name; returns false.
bool not_a_memo_field(const engine::FieldArgument& argument);

// True when the field holds a reference but its memo file could not be opened (the BLOB test
// tried and reported 620): the export fails without trying again.
bool memo_file_unavailable(const engine::FieldArgument& argument);

}  // namespace kordin::memo

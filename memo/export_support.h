// What the memo exports share: the memo field check and the memo text result.
#pragma once

#include <string>

#include "engine/fields.h"
#include "kordin_types.h"

namespace kordin::memo {

// True when the resolved field is of type M; otherwise reports 1436 with the field name.
bool require_memo_field(const engine::FieldArgument& argument);

// Reports 1436 with the field name; returns false.
bool not_a_memo_field(const engine::FieldArgument& argument);

// True when the field holds a reference but its memo file could not be opened (the BLOB test
// tried and reported 620): the export fails without trying again.
bool memo_file_unavailable(const engine::FieldArgument& argument);

// The memo text as a string result. With a registered host in string mode 0, a host string;
// otherwise a C string the engine keeps for the calling task until its next memo result
// (the text is not cut to the 256-byte result buffer).
KDSTR return_memo(std::string text);

}  // namespace kordin::memo

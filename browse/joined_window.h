// Joined windows: for the record under the bar of a parent browse, a second browse shows the
// records of the child table whose index key begins with the parent's key value, and follows
// the bar of the parent as it moves.
#pragma once

#include <string>

#include "browse/window_record.h"

namespace kordin::browse {

// The two boundary expressions of a joined window over `key_expression`: the first `length`
// key characters below and above `value`, quoted with an apostrophe, or with a double quote
// when the value holds one.
struct JoinBounds {
  std::string top, bottom;
};
JoinBounds join_bounds(const std::string& key_expression, const std::string& value, int length);

// Command 232 of a browse window whose work area has a join: opens the joined window.
void open_joined_window(WindowRecord& parent);

// After a paint of a parent with a joined child: the child follows the parent's current row.
void follow_parent(WindowRecord& parent);

// A joined window is going: its parent takes the join back.
void joined_window_closed(WindowRecord& joined);

// The caption of a joined window when the parent's table is not declared.
constexpr const char kJoinedCaption[] = "Kordin Joined Window";

}  // namespace kordin::browse

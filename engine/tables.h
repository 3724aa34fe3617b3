// Opening and closing tables: work areas from the slot table, the open-area chain, and the
// steps a close takes.
#pragma once

#include <string>
#include <string_view>

#include "engine/work_area.h"

namespace kordin::engine {

// Opens the table `name` (".DBF" added when it has no extension) with a file mode (see
// file_names.h). Unless `again`, a table the calling task already has open under the same
// full name is made current and returned (an exclusive open of it fails quietly). Returns the
// work area's 0-based index, or -1 (the error was reported; the current work area unchanged).
int open_table(std::string_view name, int mode, bool again);

// The calling task's work area with this full name, or -1.
int find_own_table(std::string_view full_name);

// Any task's work area with this full name, from the chain head; -1 when none.
int find_table(std::string_view full_name);

// Closes the current work area if the calling task owns it: 0 when nothing was closed or
// everything went well, -1 when a step failed. (KDCLOSE turns this into its own result.)
int close_current_work_area(bool* closed = nullptr);

// Gives a freshly opened table its settings: no seek result, filter, relations or locate
// expression, the browse and join definitions at their defaults, the calling task as owner.
void reset_work_area_defaults(WorkArea& area);


// Closes every open table of every task and closes their files (tests).
void close_every_table_for_tests();

}  // namespace kordin::engine

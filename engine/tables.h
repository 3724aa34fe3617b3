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

// What later layers add to a close: declarations, filters, relations, indexes, the memo file.
struct CloseHooks {
  bool (*close_indexes)(WorkArea& area) = nullptr;      // false when an index cannot close
  void (*close_memo)(WorkArea& area) = nullptr;
  bool (*browse_shows_area)(int index) = nullptr;       // a browse window shows this area
  bool (*task_has_browse)() = nullptr;                  // the calling task has a browse window
};
void set_close_hooks(const CloseHooks& hooks);

// What a layer frees of a work area's declarations when the table closes (its filter and
// locate expression, browse and join declarations ...). Each layer adds its step once; the
// close runs them all, in the order added.
using CloseStep = void (*)(WorkArea& area);
void add_close_step(CloseStep step);
const CloseHooks& close_hooks();

// Closes every open table of every task and closes their files (tests).
void close_every_table_for_tests();

}  // namespace kordin::engine

#include "engine/tables.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/aliases.h"
#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/text.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/library.h"
#include "engine/locks.h"
#include "engine/pack_journal.h"
#include "engine/record_io.h"
#include "engine/relations.h"
#include "engine/seams.h"
#include "engine/selection.h"
#include "platform/kernel/tasks.h"

namespace kordin::engine {

namespace {

// Each hook is tested before it is called, so tables still close when no index or memo layer has
// installed one.
CloseHooks g_close_hooks;
BrowseIndexCheck g_browse_index_check = nullptr;

// Built on first use: layers add their steps from their installers.
std::vector<CloseStep>& close_steps() {
  static std::vector<CloseStep> steps;
  return steps;
}

bool same_name(std::string_view a, const char* b) { return equal_ignoring_case(a, b); }

// Takes a work area at the head of the open-area chain, or -1 after 1300.
int take_work_area() {
  EngineState& state = engine();
  const int index = state.work_areas.take(state.chain_head);
  if (index >= 0) {
    state.chain_head = static_cast<int16_t>(index);
    state.open_areas.at(static_cast<size_t>(index)) = true;
  }
  return index;
}

void give_back_work_area(int index) {
  EngineState& state = engine();
  // The link is read before the slot goes back, because the head may have to move to it. With a
  // chain 4, 2, 0, freeing 4 makes 2 the head, while freeing 2 leaves the head at 4.
  const int next = state.work_areas.next(index);
  state.open_areas.at(static_cast<size_t>(index)) = false;
  const int neighbour = state.work_areas.give_back(index);
  if (state.chain_head == index) state.chain_head = static_cast<int16_t>(next >= 0 ? next : -1);
  (void)neighbour;
}

void first_own_area_becomes_current() {
  EngineState& state = engine();
  const HTASK task = GetCurrentTask();
  // Set first, so a task with no table left ends up with no current area rather than the index
  // just given back.
  state.current_area = -1;
  for (int i = state.chain_head; i >= 0; i = state.work_areas.next(i)) {
    if (state.work_areas.at<WorkArea>(i)->owner_task == task) {
      state.current_area = static_cast<int16_t>(i);
      return;
    }
  }
}

// A FoxPro-family table is opened for reading only: its layout is not one the engine writes.
// -1 after 680 with the file name.
int refuse_writing(WorkArea& area, int index) {
  _lclose(area.table_file);
  area.table_file = -1;
  free_table_blocks(area);
  // Reported before the slot is given back, since the file name is stored in that slot.
  report_error(kErrFileWrite, area.file_name);
  give_back_work_area(index);
  return -1;
}

// Opens the file and reads the header into a fresh work area; -1 on failure (reported).
int open_new_area(const std::string& full_name, int mode, bool again) {
  const int index = take_work_area();
  if (index < 0) return -1;
  WorkArea& area = *engine().work_areas.at<WorkArea>(index);
  std::strncpy(area.file_name, full_name.c_str(), kFileNameSize - 1);
  area.table_file = open_file(full_name, mode);
  if (area.table_file == -1) {
    give_back_work_area(index);
    return -1;
  }
  if (read_header(area) != 0) {
    give_back_work_area(index);
    return -1;
  }
  // This test has to follow read_header, as the layout is judged from the table's header.
  if (area.foxpro_layout && !(mode & kOpenReadOnly)) return refuse_writing(area, index);
  // Zero can't stand for "none" in these fields: a lock_state of 0, for one, is kAppendLock.
  area.first_index = -1;
  area.selected_index = -1;
  area.memo_file = -1;
  area.lock_state = kNoLock;
  area.locked_record = 0;
  area.record_number = 1;
  area.eof = 1;
  area.owner_task = GetCurrentTask();
  area.open_again = again ? 1 : 0;
  set_cached_record_count(area, -1);
  return index;
}

}  // namespace

int find_own_table(std::string_view full_name) {
  const EngineState& state = engine();
  const HTASK task = GetCurrentTask();
  for (int i = state.chain_head; i >= 0; i = state.work_areas.next(i)) {
    const WorkArea* area = state.work_areas.at<WorkArea>(i);
    if (area->owner_task == task && same_name(full_name, area->file_name)) return i;
  }
  return -1;
}

int find_table(std::string_view full_name) {
  const EngineState& state = engine();
  for (int i = state.chain_head; i >= 0; i = state.work_areas.next(i)) {
    const WorkArea* area = state.work_areas.at<WorkArea>(i);
    if (area != nullptr && same_name(full_name, area->file_name)) return i;
  }
  return -1;
}

int open_table(std::string_view name, int mode, bool again) {
  EngineState& state = engine();
  if (state.needs_initialisation && !build_engine_tables(kRebuildSizes)) return -1;
  const std::string full_name = default_extension(name, ".DBF");
  // A name cut to fit would name another file: refuse it rather than open the wrong table.
  if (full_name.size() >= kFileNameSize) {
    // A name of 79 characters and its NUL fill the 80 bytes, so 80 characters are already too
    // many.
    report_error(kErrFileNameInvalid, full_name);
    return -1;
  }
  if (!again) {
    const int existing = find_own_table(full_name);
    if (existing >= 0) {
      // The low three bits of the mode are compared, so other flags such as read-only don't hide
      // an exclusive request. This return reports no error.
      if ((mode & 7) == kOpenExclusive) return -1;
      // The area may have been opened for reading only, so sharing it with a caller that wants to
      // write is refused just as a fresh open would be.
      if (state.work_areas.at<WorkArea>(existing)->foxpro_layout && !(mode & kOpenReadOnly)) {
        report_error(kErrFileWrite, full_name);
        return -1;
      }
      state.current_area = static_cast<int16_t>(existing);
      return existing;
    }
  }
  const int previous = state.current_area;
  const int index = open_new_area(full_name, mode, again);
  if (index < 0) return -1;
  // Made current before the pack is checked, because the failure path closes whichever area is
  // current.
  state.current_area = static_cast<int16_t>(index);
  work_area_at(index)->read_only = (mode & kOpenReadOnly) ? 1 : 0;
  // A pack a killed process left half done is finished (or undone) before anyone reads.
  if (finish_interrupted_pack(index) != 0) {
    work_area_at(index)->read_only = 1;  // the close must not write what the recovery could not
    close_current_work_area();
    // The close has just picked the first area of this task in the chain, which need not be the
    // one that was current before the call.
    state.current_area = static_cast<int16_t>(previous);
    return -1;
  }
  return index;
}

void reset_work_area_defaults(WorkArea& area) {
  area.found = 0;
  area.exact = 0;
  area.filter = nullptr;
  area.owner_task = GetCurrentTask();
  area.join = JoinDefinition{};
  area.browse = BrowseDefinition{};
  area.browse_placement = WindowPlacement{};
  area.memo_window = MemoWindowPlacement{};
  area.read_only = 0;
  area.compiled_filter = nullptr;
  area.relation_count = 0;
  area.relation_table = 0;
  area.locate_expression = nullptr;
  area.stored_as_written = 0;
  area.appended_record = 0;
  area.window_code_page = 0;
  area.window_text_flags = 0;
}

int close_current_work_area(bool* closed) {
  EngineState& state = engine();
  if (closed) *closed = false;
  const int index = state.current_area;
  WorkArea* area = current_work_area();
  if (!area || area->owner_task != GetCurrentTask()) return 0;
  int result = 0;
  for (CloseStep step : close_steps()) step(*area);
  forget_selection_of_area(index + 1);
  forget_first_alias_of_area(index + 1);
  free_relations(*area);
  if (!area->read_only && flush_changed_record(*area) != 0) result = -1;
  free_table_blocks(*area);
  if (g_close_hooks.close_indexes && !g_close_hooks.close_indexes(*area)) result = -1;
  if (g_close_hooks.close_memo && area->memo_file != -1) g_close_hooks.close_memo(*area);
  // Stamped whenever the table was not opened read-only, changed or not: a program that
  // means only to read opens it read-only.
  if (write_header_date_and_count(*area) != 0) result = -1;
  const HFILE file = area->table_file;
  give_back_work_area(index);
  first_own_area_becomes_current();
  _lclose(file);
  if (closed) *closed = true;
  return result;
}

void set_close_hooks(const CloseHooks& hooks) { g_close_hooks = hooks; }

void set_browse_index_check(BrowseIndexCheck check) { g_browse_index_check = check; }

bool browse_uses_index(int descriptor) {
  return g_browse_index_check != nullptr && g_browse_index_check(descriptor);
}

void add_close_step(CloseStep step) {
  std::vector<CloseStep>& steps = close_steps();
  // A step already in the list is not added twice, so an installer may run again without its step
  // running twice per close. Steps run in the order they were first added.
  if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
}
const CloseHooks& close_hooks() { return g_close_hooks; }

void close_every_table_for_tests() {
  EngineState& state = engine();
  while (state.work_areas.exists() && state.chain_head >= 0) {
    WorkArea* area = state.work_areas.at<WorkArea>(state.chain_head);
    // A close ignores tables of other tasks, so each one is closed under its owner's identity.
    kernel::TaskScope as_owner(area->owner_task);
    state.current_area = state.chain_head;
    bool closed = false;
    close_current_work_area(&closed);
    // Without this stop, a table that refuses to close would stay at the chain head and the loop
    // would never end.
    if (!closed) break;
  }
}

}  // namespace kordin::engine

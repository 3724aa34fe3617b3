#include "engine/library.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/memory_block.h"
#include "engine/task_settings.h"
#include "engine/tables.h"
#include "engine/window_classes.h"
#include "dialogs/draw3d.h"
#include "platform/kernel/profile.h"

namespace kordin::engine {

namespace {

constexpr char kProfileSection[] = "kordin";
constexpr char kLanguageKey[] = "kdlanguage";

// The language kept in the profile, cut to the stored values and written back when that
// changes what the profile holds. A missing key reads as 0 and stays missing: loading the
// library creates no profile.
int16_t read_global_language() {
  char stored[16] = {};
  GetProfileString(kProfileSection, kLanguageKey, "", stored, sizeof stored);
  const int16_t language =
      normalize_language(static_cast<int>(GetProfileInt(kProfileSection, kLanguageKey, 0)));
  if (stored[0] != '\0' && std::to_string(language) != stored) write_global_language(language);
  return language;
}

void create_drawing_objects() {
  dialogs::create_drawing_objects();
  // Remembered so that delete_drawing_objects deletes only what was created.
  engine().drawing_objects_exist = true;
}

// The display shows more than two colours: three-dimensional effects are drawn only then.
bool colour_display() {
  const HDC screen = GetDC(0);
  const int colours = GetDeviceCaps(screen, NUMCOLORS);
  ReleaseDC(0, screen);
  return colours > 2;
}

// The library was loaded while the Visual Basic design environment runs.
bool design_environment() {
  // A null class name makes FindWindow compare titles only, and the whole title must match.
  return FindWindow(nullptr, "Microsoft Visual Basic [run]") != 0 ||
         FindWindow(nullptr, "Microsoft Visual Basic [break]") != 0;
}

}  // namespace

void write_global_language(int16_t language) {
  WriteProfileString(kProfileSection, kLanguageKey, std::to_string(language).c_str());
}

ExportCall::ExportCall() {
  if (!engine().loaded) [[unlikely]] library_load();
}

[[gnu::cold, gnu::noinline]] int library_load() {
  EngineState& state = engine();
  if (state.loaded) return 1;
  // Set before the other steps, so that an ExportCall made while they run does not start a second
  // load.
  state.loaded = true;
  state.colour_display = colour_display();
  create_drawing_objects();
  if (!allocate_task_settings()) return 0;
  state.design_environment = design_environment();
  // Must precede the window classes, which are registered for this language.
  state.global_language = read_global_language();
  if (!register_window_classes(state.global_language)) return 0;
  // Without this flag build_engine_tables would return true at once and build nothing.
  state.needs_initialisation = true;
  if (!build_engine_tables(kLoadSizes)) return 0;
  current_task_settings();
  state.numeric_seek = 0;
  state.automatic_selection = 1;
  dialogs::measure_system_font();
  state.saved_gray_text = GetSysColor(COLOR_GRAYTEXT);
  state.memo_accelerators = LoadAccelerators(state.instance, "MemoAcc");
  state.find_accelerators = LoadAccelerators(state.instance, "FindAgain");
  return 1;
}

bool build_engine_tables(const TableSizes& sizes) {
  EngineState& state = engine();
  if (!state.needs_initialisation) return true;
  state.needs_initialisation = false;
  state.tasks.fill(0);
  // The task that triggers the build takes the first slot, after all slots have been cleared.
  state.tasks[0] = GetCurrentTask();
  if (state.work_areas.make(sizes.work_areas, sizeof(WorkArea), kTableGrowth) != 0) return false;
  state.chain_head = -1;
  // -1 stands for no area, since 0 is the index of the first one.
  state.current_area = -1;
  if (state.index_descriptors.make(sizes.index_descriptors, kIndexDescriptorRecordSize,
                                   kTableGrowth) != 0) {
    return false;
  }
  if (state.page_buffers.make(sizes.page_buffers, kPageBufferRecordSize, kTableGrowth) != 0) {
    return false;
  }
  state.scratch = static_cast<char*>(allocate_block_or_report(static_cast<uint32_t>(sizes.scratch_bytes)));
  if (!state.scratch) return false;
  // Recorded only once the block exists, so the size never describes a null scratch buffer.
  state.scratch_size = sizes.scratch_bytes;
  state.pool.set_up(sizes.pool_bytes);
  state.selections.fill(WindowSelection{});
  state.aliases.fill(AliasEntry{});
  return true;
}

void release_engine_tables() {
  EngineState& state = engine();
  // Lets the next build_engine_tables do its work again.
  state.needs_initialisation = true;
  state.pool.set_up(0);
  free_block(state.scratch);
  state.scratch = nullptr;
  state.scratch_size = 0;
  state.page_buffers.release();
  state.work_areas.release();
  // Cleared here because build_engine_tables does not reset these marks; left set, they would
  // outlive the work areas they describe.
  state.open_areas.fill(false);
  state.index_descriptors.release();
  state.chain_head = -1;
  state.current_area = -1;
  state.selections.fill(WindowSelection{});
  state.aliases.fill(AliasEntry{});
}

bool delete_drawing_objects() {
  EngineState& state = engine();
  // A second call finds the flag cleared and returns false without deleting anything twice.
  if (!state.drawing_objects_exist) return false;
  dialogs::delete_drawing_objects();
  state.drawing_objects_exist = false;
  return true;
}

void reset_engine_for_tests() {
  kernel::LibraryCall call;
  EngineState& state = engine();
  if (state.loaded) {
    // Tables are closed while their work areas still exist; only then are the engine tables
    // released, and the task settings last.
    close_every_table_for_tests();
    release_engine_tables();
    free_task_settings();
  }
  // Slot tables free nothing when destroyed, and everything was released above.
  state.~EngineState();
  // Rebuilt at the same address, so engine() goes on returning this object, now with its initial
  // values.
  new (&state) EngineState();
}

}  // namespace kordin::engine

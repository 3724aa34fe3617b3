// The engine-wide state: one copy for the whole library, shared by every task.
//
// Ownership inside it is by task handle (work areas, selection and alias entries, settings
// records). One call at a time runs inside the library (kernel::LibraryCall), so nothing
// here takes locks of its own.
#pragma once

#include <array>
#include <cstdint>

#include "engine/buffer_pool.h"
#include "engine/slot_table.h"
#include "engine/work_area.h"
#include "kordin_types.h"
#include "kordin_win_common.h"
#include "kordin_win_kernel.h"

namespace kordin::engine {

constexpr int kSelectionEntries = 96;
constexpr int kAliasEntries = 96;
constexpr int kAliasLength = 8;

// Sizes of the engine tables at load, and when they are rebuilt after KDDEALLOCATE.
struct TableSizes {
  int work_areas, index_descriptors, page_buffers, scratch_bytes, pool_bytes;
};
constexpr TableSizes kLoadSizes{16, 24, 63, 2048, 64512};
constexpr TableSizes kRebuildSizes{12, 16, 50, 1024, 64512};
constexpr int kTableGrowth = 5;
constexpr int kPageBufferRecordSize = 1024 + 12;  // a page and its 12-byte header
// Room for one index descriptor (its 538-byte header copy and its state).
constexpr int kIndexDescriptorRecordSize = 1024;

// One entry of the window selection table: which work area a task uses in a top-level window.
struct WindowSelection {
  HTASK task;           // 0 = free
  int16_t area_number;  // 1-based
  HWND window;          // 0 = the task's default entry
};

// One alias: a name by which a task addresses one of its tables.
struct AliasEntry {
  HTASK task;                    // 0 = free
  char alias[kAliasLength + 1];  // NUL-terminated
  int16_t area_number;           // 1-based
};

struct EngineState {
  bool loaded = false;             // library load has run
  bool needs_initialisation = true;
  HINSTANCE instance = 1;

  SlotTable work_areas;
  int16_t chain_head = -1;         // most recently opened work area still open
  // Marks the indexes on the open-area chain, so that a call finds its work area without
  // walking the chain (set and cleared where areas are taken and given back).
  std::array<bool, kSlotTableLimit / sizeof(WorkArea) + 1> open_areas{};
  int16_t current_area = -1;       // the work area calls act on, -1 none
  SlotTable index_descriptors;
  SlotTable page_buffers;
  char* scratch = nullptr;
  int scratch_size = 0;
  BufferPool pool;                 // bulk moves

  int16_t lock_mode = 1;           // 1 lock each record read, 2 no automatic record locks
  int16_t lock_retry_time = 1;     // seconds a lock request keeps trying
  int16_t retry_prompt = 1;        // a busy file or record leads to the retry dialog
  std::array<HTASK, 16> tasks{};   // entry 0 is the task that loaded the library

  int16_t automatic_selection = 1;
  int16_t quiet_selection = 0;     // set by KDCLOSE for one call
  std::array<WindowSelection, kSelectionEntries> selections{};
  std::array<AliasEntry, kAliasEntries> aliases{};

  int16_t numeric_seek = 0;
  int16_t global_language = 0;
  bool design_environment = false;
  bool colour_display = true;
  bool drawing_objects_exist = false;
  COLORREF saved_gray_text = 0;    // the system grey-text colour when the library loaded
  HACCEL memo_accelerators = 0;    // "MemoAcc", the memo editor's keys
  HACCEL find_accelerators = 0;    // "FindAgain", F3 in the browse windows
};

EngineState& engine();

// The work area at a 0-based index, null when the index is not an open work area's.
WorkArea* work_area_at(int index);
// The current work area, null when there is none.
WorkArea* current_work_area();
// True when `index` is on the open-area chain.
bool is_open_area(int index);

}  // namespace kordin::engine

// The seams of the data engine: every function a layer above the engine hands down to it.
// The engine calls through these; until a layer fills its part, the engine behaves as if the
// layer were absent (natural order, no filter, no indexes to keep, no memo file, no browse
// windows). library/install_layers.cpp is the one list that fills them, when the library is
// loaded; a test binary calls the installers of the layers it tests.
//
//   seam                         filled by                      installer
//   IndexNavigation              index (key order)              index::install_index_layer
//   IndexLockHooks               index (index lock protocol)    index::install_index_layer
//   KeyMaintenance               index (keys on write/append)   index::install_index_layer
//   RelationIndex                index (seeks of relations)     index::install_index_layer
//   IndexDescriber               index (names it in errors)     index::install_index_layer
//   CloseHooks.close_indexes     index                          index::install_index_layer
//   ReindexHook                  index (rebuild at pack, zap)   index::install_build_layer
//   IndexMaintenance             index (rebuild one by name)    index::install_build_layer
//   FilterNavigation             expr (filters)                 expr::install_expression_layer
//   RelationExpressions          expr (relation expressions)    expr::install_expression_layer
//   add_close_step               expr (filter, locate); browse  each installer
//   MemoMaintenance,             memo                           memo::install_memo_maintenance
//     CloseHooks.close_memo
//   CloseHooks.browse_*,         browse (refusals: a shown      the browse installer
//     BrowseIndexCheck             area or index stays open)
//   window class procedures      browse, editors                their installers
//
// The engine's own dialogs (retry, progress, pack, index build) sit below the engine, in
// dialogs/, and are called directly. Test-only replacement points stay beside their code:
// set_byte_lock_layer (locks.h), set_retry_dialog (retry_prompt.h), set_crash_point_hook
// (crash_points.h), set_free_space_query (maintenance_hooks.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/work_area.h"
#include "kordin_win_common.h"

namespace kordin::engine {

// ---- navigation ----

// Key order, asked of the index layer for the selected index descriptor (0-based).
struct IndexNavigation {
  // Positions at the first or the last key: 0 positioned, 3 empty index, negative error.
  int (*index_top)(int descriptor) = nullptr;
  int (*index_bottom)(int descriptor) = nullptr;
  // Skips n keys: 0 with the number of keys actually moved in `moved`, -1 after an error,
  // -2 when the index stayed locked by another program for the whole retry time.
  int (*index_skip)(int descriptor, int32_t n, int32_t* moved) = nullptr;
  // The record number of the current key.
  int32_t (*index_key_record)(int descriptor) = nullptr;
  // Positions on the entry (key of the current record buffer, record): 0 found, -3 not found,
  // -1 error.
  int (*index_find_entry)(int descriptor, int32_t record) = nullptr;
  // True when the current key is the key of the work area's record buffer (optional).
  bool (*index_key_matches)(int descriptor) = nullptr;
  // The update counter of the index as this program last saw it (optional).
  uint16_t (*index_version)(int descriptor) = nullptr;
  // The record of the key `keys` keys after the current one (before it when negative) when
  // the current page holds that key; 0 when it does not (optional: a hint for reading ahead,
  // never a position).
  int32_t (*index_record_ahead)(int descriptor, int keys) = nullptr;
};
void set_index_navigation(const IndexNavigation& hooks);

// The filter layer: moves that skip records failing the work area's filter, with the result
// codes of the unfiltered moves, and the number of records passing it.
struct FilterNavigation {
  int (*filtered_top)(WorkArea& area) = nullptr;
  int (*filtered_bottom)(WorkArea& area) = nullptr;
  int (*filtered_skip)(WorkArea& area, int32_t k) = nullptr;
  int32_t (*count_passing)(WorkArea& area) = nullptr;
};
void set_filter_navigation(const FilterNavigation& hooks);


// ---- locks and record writes ----

// The index layer's lock protocol for one index descriptor (header reload after locking,
// header write before unlocking, page discarding). Without it there are no indexes to lock.
struct IndexLockHooks {
  int (*lock_index)(int descriptor, int retry_seconds) = nullptr;  // 0, -1, -2
  int (*release_index)(int descriptor) = nullptr;                   // 0 or -1
  void (*discard_pages)(int descriptor) = nullptr;
  // Makes what is held of the index current before a read, locking only when it must; a
  // walk may go on with what it read a moment ago. 0, -1, -2.
  int (*check_index)(int descriptor, int retry_seconds, bool walking) = nullptr;
  bool (*index_locked)(int descriptor) = nullptr;  // this program holds the index lock
};
void set_index_lock_hooks(const IndexLockHooks& hooks);

// Key maintenance of the index layer. keys_on_write runs with the stored record n in the first
// record buffer and the new contents in the current one; keys_on_append with the new record n
// in the current buffer. Each answers 0, or a failure code (-1, -2). When the record then
// cannot be written, the undo of the same call puts the indexes back as they were for it.
struct KeyMaintenance {
  int (*keys_on_write)(WorkArea& area, int32_t n) = nullptr;
  int (*keys_on_append)(WorkArea& area, int32_t n) = nullptr;
  void (*undo_keys_on_write)(WorkArea& area, int32_t n) = nullptr;
  void (*undo_keys_on_append)(WorkArea& area, int32_t n) = nullptr;
};
void set_key_maintenance(const KeyMaintenance& hooks);

// ---- relations ----

// What relations ask of the index layer for a descriptor (0-based).
struct RelationIndex {
  // Seeks the caller's text (converted as a seek converts it; the bytes looked for go to
  // *key): 0 exact, 1 partial, 2 on a greater key, 3 nothing greater, negative error.
  int (*seek)(int descriptor, std::string_view text, std::string* key) = nullptr;
  // The record number of the current key, 0 without one.
  int32_t (*key_record)(int descriptor) = nullptr;
  // Skips one key forward: 1 when it moved.
  int32_t (*skip)(int descriptor, int32_t n) = nullptr;
  // The key of the owning work area's current record buffer: false when there is none.
  bool (*record_key)(int descriptor, std::string* key) = nullptr;
};
void set_relation_index(const RelationIndex& hooks);

// What relations ask of the expression layer. Without it no relation can be set.
struct RelationExpressions {
  // Compiles a relation's text, which must give a character value: false when it does not
  // (the error is reported).
  bool (*compile)(const char* text, uint8_t** compiled) = nullptr;
  // The text the compiled relation gives on the current work area's record: false when it
  // cannot be had.
  bool (*evaluate)(const uint8_t* compiled, std::string* key) = nullptr;
  void (*release)(uint8_t* compiled) = nullptr;
  // 1 when the work area's current record passes its filter, 0 when not, negative after an
  // error.
  int (*record_passes)(WorkArea& area) = nullptr;
};
void set_relation_expressions(const RelationExpressions& hooks);

// ---- errors ----

// Reports the selected index of a work area for the error record: its 1-based number and file
// name. Set by the index layer; without it no index is named.
using IndexDescriber = bool (*)(int descriptor, int16_t* number, const char** file_name);
void set_index_describer(IndexDescriber describer);

// ---- closing a table, browse refusals ----

// What later layers add to a close: declarations, filters, relations, indexes, the memo file.
struct CloseHooks {
  bool (*close_indexes)(WorkArea& area) = nullptr;      // false when an index cannot close
  void (*close_memo)(WorkArea& area) = nullptr;
  bool (*browse_shows_area)(int index) = nullptr;       // a browse window shows this area
  bool (*task_has_browse)() = nullptr;                  // the calling task has a browse window
};
void set_close_hooks(const CloseHooks& hooks);
const CloseHooks& close_hooks();

// What a layer frees of a work area's declarations when the table closes (its filter and
// locate expression, browse and join declarations ...). Each layer adds its step once; the
// close runs them all, in the order added.
using CloseStep = void (*)(WorkArea& area);
void add_close_step(CloseStep step);

// Set by the browse windows: whether a browse window shows an index (descriptor), so that
// closing it is refused.
using BrowseIndexCheck = bool (*)(int descriptor);
void set_browse_index_check(BrowseIndexCheck check);
bool browse_uses_index(int descriptor);

// ---- maintenance: pack, zap, copy, rebuild ----

// Rebuilds every open index of the work area: 0, -1 after a reported error, -2 busy.
using ReindexHook = int (*)(WorkArea& area);
void set_reindex_hook(ReindexHook hook);

// The work area's open index files, and a rebuild of one of them by name (a pack a killed
// process left is finished at the next open, before any index is open): the index is opened
// for the work area, rebuilt and closed; one that cannot be rebuilt is left so that opening it
// reports it bad.
struct IndexMaintenance {
  std::vector<std::string> (*open_index_names)(const WorkArea& area) = nullptr;
  void (*rebuild_index_file)(int area_index, const std::string& name) = nullptr;
};
void set_index_maintenance(const IndexMaintenance& hooks);

// Progress of a long operation: the file being worked on, then percentages.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void begin(const char* file_name) = 0;
  virtual void percent(int value) = 0;
};

// The memo side of a pack: the memos of the kept records, copied in record order into the new
// memo file name.$$$, while nothing of the old file or the table changes.
class MemoRepack {
 public:
  virtual ~MemoRepack() = default;
  // Copies the memos the stored record points at into the new file and points the record's
  // memo fields (in `record`, not on disk) at their new blocks: false after a reported error.
  virtual bool move_memos(char* record) = 0;
  // Completes the new file and puts it on the disk: false after a reported error.
  virtual bool finish() = 0;
};

struct MemoMaintenance {
  // Creates (or replaces) the empty memo file `name`: 0, or -1 after 600 or 680 with the name.
  // With `like` (the table) not empty, `name` is a working file made like it (file_names.h);
  // with `table_base` not empty, a working file whose header names that table's base name (a
  // new table's, built under a working name).
  int (*create_memo_file)(const std::string& name, const std::string& like,
                          const std::string& table_base) = nullptr;
  // Opens the work area's memo file when it is not open: false when it cannot be.
  bool (*open_memo_file)(WorkArea& area) = nullptr;
  // Moves the memo (text or binary object) of field `source_field` of the source's current
  // record to field `target_field` of the target's current record, which is on disk as
  // record `target_record`: the target field is blanked and the record written first, then
  // the contents go to new blocks of the target's memo file. 0, or -1 after a reported error.
  int (*copy_memo)(int source_area, int source_field, int target_area, int target_field,
                   int32_t target_record) = nullptr;
  // Checks that the work area's memo file opens and its header reads (620, 640 reported
  // otherwise: -1) and, when `rebuild`, starts its repack into the file `temporary`. 0.
  int (*start_memo_repack)(WorkArea& area, bool rebuild, const std::string& temporary,
                           std::unique_ptr<MemoRepack>* repack) = nullptr;
};
void set_memo_maintenance(const MemoMaintenance& hooks);

// ---- the library's window classes ----

enum EngineWindowClass { kBrowseWindowClass, kFieldEditClass, kMemoEditClass };

// Sets the window procedure of a class; takes effect for classes registered afterwards, and
// for a registered class through SetClassLong.
void set_window_class_procedure(EngineWindowClass which, WNDPROC procedure);

}  // namespace kordin::engine

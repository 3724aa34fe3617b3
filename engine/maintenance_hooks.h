// What table maintenance (create, copy, append, zap, pack) asks of the layers above the engine:
// the index layer rebuilds a work area's indexes, the memo layer creates, copies and rebuilds
// memo files. Each layer fills its hooks when the library is loaded; without them a table is
// maintained as if it had no indexes and no memo file.
#pragma once

#include <cstdint>
#include <string>

#include "engine/work_area.h"

namespace kordin::engine {

// Rebuilds every open index of the work area: 0, -1 after a reported error, -2 busy.
using ReindexHook = int (*)(WorkArea& area);
void set_reindex_hook(ReindexHook hook);
// The rebuild, or 0 at once without an index layer.
int reindex_work_area(WorkArea& area);

// Progress of a long operation: the file being worked on, then percentages.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void begin(const char* file_name) = 0;
  virtual void percent(int value) = 0;
};

struct MemoMaintenance {
  // Creates (or replaces) the empty memo file `name`: 0, or -1 after 600 or 680 with the name.
  int (*create_memo_file)(const std::string& name) = nullptr;
  // Opens the work area's memo file when it is not open: false when it cannot be.
  bool (*open_memo_file)(WorkArea& area) = nullptr;
  // Moves the memo (text or binary object) of field `source_field` of the source's current
  // record to field `target_field` of the target's current record, which is on disk as
  // record `target_record`: the target field is blanked and the record written first, then
  // the contents go to new blocks of the target's memo file. 0, or -1 after a reported error.
  int (*copy_memo)(int source_area, int source_field, int target_area, int target_field,
                   int32_t target_record) = nullptr;
  // Replaces the work area's memo file by an empty one (the file is closed first): 0, or -1
  // after 600 or 680.
  int (*empty_memo_file)(WorkArea& area) = nullptr;
  // Copies the live memos of every record into a new memo file that then replaces the old one
  // (left as it is when the disk lacks room): 0, or -1 after a reported error.
  int (*rebuild_memo_file)(int area_index, ProgressSink& progress) = nullptr;
};
void set_memo_maintenance(const MemoMaintenance& hooks);
const MemoMaintenance& memo_maintenance();

// True when the table has a field of type M.
bool has_memo_field(const WorkArea& area);

// Free bytes on the disk that holds `path`: the platform's answer unless a test put a query of
// its own in (null restores the platform's). -1 when unknown.
using FreeSpaceQuery = int64_t (*)(const std::string& path);
void set_free_space_query(FreeSpaceQuery query);
int64_t free_disk_space(const std::string& path);

}  // namespace kordin::engine

// What table maintenance (create, copy, append, zap, pack) asks of the layers above the engine:
// the index layer rebuilds a work area's indexes, the memo layer creates, copies and rebuilds
// memo files. Each layer fills its hooks when the library is loaded; without them a table is
// maintained as if it had no indexes and no memo file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/work_area.h"

namespace kordin::engine {

// Rebuilds every open index of the work area: 0, -1 after a reported error, -2 busy.
using ReindexHook = int (*)(WorkArea& area);
void set_reindex_hook(ReindexHook hook);
// The rebuild, or 0 at once without an index layer.
int reindex_work_area(WorkArea& area);

// The work area's open index files, and a rebuild of one of them by name (a pack a killed
// process left is finished at the next open, before any index is open): the index is opened
// for the work area, rebuilt and closed; one that cannot be rebuilt is left so that opening it
// reports it bad.
struct IndexMaintenance {
  std::vector<std::string> (*open_index_names)(const WorkArea& area) = nullptr;
  void (*rebuild_index_file)(int area_index, const std::string& name) = nullptr;
};
void set_index_maintenance(const IndexMaintenance& hooks);
std::vector<std::string> open_index_names(const WorkArea& area);
void rebuild_index_file(int area_index, const std::string& name);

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
  int (*create_memo_file)(const std::string& name) = nullptr;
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
const MemoMaintenance& memo_maintenance();

// True when the table has a field of type M.
bool has_memo_field(const WorkArea& area);

// Free bytes on the disk that holds `path`: the platform's answer unless a test put a query of
// its own in (null restores the platform's). -1 when unknown.
using FreeSpaceQuery = int64_t (*)(const std::string& path);
void set_free_space_query(FreeSpaceQuery query);
int64_t free_disk_space(const std::string& path);

}  // namespace kordin::engine

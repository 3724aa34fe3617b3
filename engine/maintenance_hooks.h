// What table maintenance (create, copy, append, zap, pack) asks of the layers above the engine:
// the index layer rebuilds a work area's indexes, the memo layer creates, copies and rebuilds
// memo files. Each layer fills its hooks when the library is loaded; without them a table is
// maintained as if it had no indexes and no memo file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/seams.h"
#include "engine/work_area.h"

namespace kordin::engine {

// The rebuild, or 0 at once without an index layer.
int reindex_work_area(WorkArea& area);

// The work area's open index files, and a rebuild of one of them by name (the seam is
// IndexMaintenance, engine/seams.h).
std::vector<std::string> open_index_names(const WorkArea& area);
void rebuild_index_file(int area_index, const std::string& name);
const MemoMaintenance& memo_maintenance();

// True when the table has a field of type M.
bool has_memo_field(const WorkArea& area);

// Free bytes on the disk that holds `path`: the platform's answer unless a test put a query of
// its own in (null restores the platform's). -1 when unknown.
using FreeSpaceQuery = int64_t (*)(const std::string& path);
void set_free_space_query(FreeSpaceQuery query);
int64_t free_disk_space(const std::string& path);

}  // namespace kordin::engine

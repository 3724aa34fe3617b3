/*
 * Keeps the function pointers through which table maintenance reaches reindexing, memo and index
 * work, and the free-space query. Setters replace them, and the calls here forward to whatever is
 * set at that moment, each with a fallback when nothing is.
 */
#include "engine/maintenance_hooks.h"

#include "engine/field_descriptor.h"
#include "engine/seams.h"
#include "platform/kernel/dos_services.h"

namespace kordin::engine {

namespace {

ReindexHook g_reindex = nullptr;
MemoMaintenance g_memo;
IndexMaintenance g_index;
FreeSpaceQuery g_free_space = nullptr;

}  // namespace

void set_reindex_hook(ReindexHook hook) { g_reindex = hook; }

// Without a hook there is nothing to rebuild, which counts as success (0).
int reindex_work_area(WorkArea& area) {
  if (!g_reindex) return 0;
  return g_reindex(area);
}

void set_index_maintenance(const IndexMaintenance& hooks) { g_index = hooks; }

std::vector<std::string> open_index_names(const WorkArea& area) {
  return g_index.open_index_names ? g_index.open_index_names(area) : std::vector<std::string>();
}

// Does nothing when no hook is set, and the caller is not told.
void rebuild_index_file(int area_index, const std::string& name) {
  if (g_index.rebuild_index_file) g_index.rebuild_index_file(area_index, name);
}

void set_memo_maintenance(const MemoMaintenance& hooks) { g_memo = hooks; }
const MemoMaintenance& memo_maintenance() { return g_memo; }

bool has_memo_field(const WorkArea& area) {
  for (int i = 0; i < area.field_count; ++i) {
    if (area.fields[i].type == 'M') return true;
  }
  return false;
}

void set_free_space_query(FreeSpaceQuery query) { g_free_space = query; }

// A query that is set replaces the platform's answer entirely; null brings the platform's back.
int64_t free_disk_space(const std::string& path) {
  return g_free_space ? g_free_space(path) : kernel::free_disk_space(path);
}

}  // namespace kordin::engine

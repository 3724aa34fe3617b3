// Deleting records: marking one record deleted or active again, removing a range of records
// from the file (moving the records behind it forward), emptying a table, and cutting the file
// after its last record.
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace kordin::engine {

// Sets the deletion flag of the current record ("*" when `deleted`, else a blank) and writes
// it: true when written. False, silently, at no record (KDRECALL reports 970 there).
bool mark_current_record(WorkArea& area, bool deleted);

// Removes records first to last (cut to the table) of the work area at `area_index` under the
// maintenance lock, the records behind them moving forward in order; the table is then left at
// record 1 with EOF set. 0 (also for an empty range), -1 after a reported error, -2 busy, or the
// reindex result. The records behind the range are written beside the table and switched over
// (table_rewrite.h): a failure or a kill leaves every record where it was, or the next open
// finishes the removal.
int delete_range(int area_index, int32_t first, int32_t last);

// Keeps `count` records: the header's count, the file cut after the last one and the
// end-of-file mark, the cached count, and every open index rebuilt. The header is written first
// so that a reader trusting it never reads past the new end. The reindex result, or -1 after
// 680.
int cut_table(WorkArea& area, int32_t count);
// The same without the rebuild of the indexes: 0, or -1 after 680.
int cut_records(WorkArea& area, int32_t count);

// KDZAP's work after the automatic selection: every record removed and the memo file replaced
// by an empty one in one switch (asking 2915 while busy). -1 on success, 0 on failure.
int16_t zap_table(int area_index);

}  // namespace kordin::engine

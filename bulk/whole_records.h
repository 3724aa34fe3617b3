// Records read without a lock, made whole. A read of the file can overlap another program's
// write of the same bytes: the file system copies the pages of a read and of a write one after
// the other, and a buffered read does not wait for a write in progress, so a record caught while
// it is written (most often one across a page boundary) can come back part new and part old.
// So what was read is read again and compared; a record that reads differently is read until
// two reads in a row agree. A table opened exclusively has no other writer and is read once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/work_area.h"

namespace kordin::bulk {

// How often a record is read, waiting for two reads in a row that agree, before the read gives
// up on it as busy (610).
constexpr int kSettleReads = 100;

// Whether other programs may write the table while it is read.
bool may_be_written_meanwhile(const engine::WorkArea& area);

// `block` holds `records` records from `first` on as one read gave them: reads them again
// (into `again`) and puts in `block` each record as two reads in a row agree on it. The number
// of records it then holds whole (fewer when the file was cut meanwhile), or -1 after an error
// (reported).
int64_t settle_block(engine::WorkArea& area, int32_t first, size_t records, std::string& block, std::string& again);

// Record `number`, `record` its bytes as read before: reads it again and leaves in `record` the
// bytes as two reads in a row agree on them (kept in `settled` when they are not the first
// read's). False after an error (reported).
bool settle_record(engine::WorkArea& area, int32_t number, std::string_view& record, std::string& settled);

}  // namespace kordin::bulk

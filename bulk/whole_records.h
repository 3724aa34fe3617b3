// Records read without a lock, made whole. A read of the file can overlap another program's
// write of the same bytes: the file system copies the pages of a read and of a write one after
// the other, and a buffered read does not wait for a write in progress, so a record caught while
// it is written (most often one across a page boundary) can come back part new and part old.
// So what was read is read again and compared; a record that reads differently, or that
// another program holds locked (whose write may be held up half done), is read until two reads
// in a row agree. A table opened exclusively has no other writer and is read once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// Records read through navigation (any order, any filter), their bytes as read, one after
// another.
struct GatheredRecords {
  std::vector<int32_t> numbers;
  std::string bytes;
};

// Reads the gathered records again, records near each other in one read, and puts in
// `gathered` each record as two reads in a row agree on it. False after an error (reported).
bool settle_gathered(engine::WorkArea& area, GatheredRecords& gathered, std::string& again);

}  // namespace kordin::bulk

// Reads that never give half of one write and half of the next. A read of the file without a
// lock can overlap another program's write of the same record: the file system copies the
// pages of a read and of a write one after the other, so a record across a page boundary (or
// caught while it is being copied) can come back part new and part old. So every batch is read
// twice and only the rows both reads agree on are shown; from the first that differs the next
// batch reads again.
#pragma once

#include <cstdint>

#include "kordin_bulk.h"
#include "tools/kordin/batch_rows.h"

namespace kordin_sqlite {

using kordin_tool::rows_alike;

// How often a batch whose first record differed between the two reads is read again before
// the read gives up as busy.
constexpr int kSettleAttempts = 100;

}  // namespace kordin_sqlite

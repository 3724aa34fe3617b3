// Batches of the bulk read compared row by row: a read without a lock can overlap another
// program's write of a record (the file system copies the pages of a read and of a write one
// after the other, so a record caught while it is written can come back part new and part
// old), so the readers that must never show such a row read each batch twice, in two work
// areas, and keep only the rows both reads agree on.
#pragma once

#include <cstdint>

#include "kordin_bulk.h"

namespace kordin_tool {

// The number of leading rows the two batches hold alike (record number, deletion flag, every
// value).
int32_t rows_alike(const kordin_bulk_batch& first, const kordin_bulk_batch& second);

}  // namespace kordin_tool

// Planning the runs of the index sort: as few runs as the memory the sort may have allows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "index/sort_run.h"

namespace kordin::index {

constexpr int kMaxRuns = 300;

// Where one run stands in the merge: its unread records in its memory chunk, and how much of
// the run has been read from the temporary file.
struct RunCursor {
  const uint8_t* read;
  const uint8_t* end;
  uint32_t bytes_read;
  uint32_t bytes_total;
  int run;
};

// The memory of a planned sort. `slots` holds run_size + 1 pointers (the last one the
// sentinel's), `data` (run_size + 1) sort records (the last the sentinel: bytes 255), then the
// spill buffer; `cursors` one per run.
struct SortPlan {
  uint32_t records = 0;
  uint32_t run_size = 0;
  int runs = 0;
  uint8_t** slots = nullptr;
  uint8_t* data = nullptr;
  size_t data_bytes = 0;
  uint8_t* spill = nullptr;
  uint32_t spill_size = 0;
  RunCursor* cursors = nullptr;
  void* block = nullptr;  // one block holds it all
};

// The bytes the sort may ask for. Tests lower it to force many runs; 0 restores the default.
void set_sort_memory_limit(size_t bytes);
size_t sort_memory_limit();

// One run of all `records` if the memory can be had, else 2, 3 ... up to 300 runs of
// ceil(records / runs) each. Returns 0, or -1 when even 300 runs do not fit (nothing
// reported: the caller says 914).
int plan_runs(uint32_t records, const SortShape& shape, SortPlan& plan);

// Frees the plan's memory.
void free_plan(SortPlan& plan);

}  // namespace kordin::index

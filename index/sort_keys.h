// The external sort of an index build: (key, record number) pairs gather in a run in memory;
// a full run is sorted and spilled to the temporary file; at the end the runs are merged
// (a single run straight from memory). Equal keys come out in ascending record number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "index/sort_file.h"
#include "index/sort_plan.h"
#include "index/sort_run.h"

namespace kordin::index {

constexpr int kMaxSortRecord = 338 + kSortRecordNumberSize;

class KeySorter {
 public:
  KeySorter() = default;
  KeySorter(const KeySorter&) = delete;
  KeySorter& operator=(const KeySorter&) = delete;
  ~KeySorter() { release(); }

  // Plans the runs for `records` pairs and takes their memory: 0, or -1 after 914.
  int set_up(uint32_t records, const SortShape& shape);
  int planned_runs() const { return plan_.runs; }

  // Adds one pair: 0, or -1 after an error (914 when more runs appear than were planned).
  int add(const char* key, size_t length, uint32_t record);
  // Ends the input and starts the merge: 0, or -1 (1500 when a run's chunk would hold no
  // record).
  int finish();
  // The next sort record in order (key, then the record number): 1, 0 at the end, -1 after an
  // error (640 for a chunk that is not whole records).
  int next(const uint8_t** record);

  // Frees the memory and deletes the temporary file.
  void release();

  const SortShape& shape() const { return shape_; }

 private:
  int spill_run();
  int start_merge();
  int refill(RunCursor& cursor);
  bool cursor_before(int left, int right) const;
  void sift_down(int at);

  SortShape shape_;
  int threads_ = 1;         // the threads a run is sorted on
  SortPlan plan_;
  FillingRun filling_;      // a sort of the one run as it fills
  SortFile file_;
  uint32_t in_run_ = 0;     // records in the current run
  int runs_written_ = 0;
  uint32_t emitted_ = 0;    // single run: records handed out
  bool merging_ = false;
  uint32_t added_ = 0;      // records in all runs
  int heap_size_ = 0;
  int heap_[kMaxRuns] = {};  // runs by their current record, smallest first
  uint32_t chunk_bytes_ = 0;
  uint8_t current_[kMaxSortRecord] = {};  // the record handed out last
};

}  // namespace kordin::index

// The buffer that bulk record moves (removing a range, packing) work in: all the free space of
// the bulk pool, or the work area's own two record buffers when the pool has less than one
// record free. Whole records only.
#pragma once

#include <cstdint>

#include "engine/buffer_pool.h"
#include "engine/work_area.h"

namespace kordin::engine {

class MoveBuffer {
 public:
  explicit MoveBuffer(WorkArea& area);
  ~MoveBuffer();
  MoveBuffer(const MoveBuffer&) = delete;
  MoveBuffer& operator=(const MoveBuffer&) = delete;

  char* data() const { return data_; }
  int32_t records() const { return records_; }

 private:
  PoolState saved_{};
  bool from_pool_ = false;
  char* data_ = nullptr;
  int32_t records_ = 0;
};

// Reads up to `n` records from record `first` into `buffer`, as stored: the whole records
// read, or -1 after 625 or 640 (also when not even one whole record could be read).
int32_t read_records(WorkArea& area, int32_t first, char* buffer, int32_t n);
// Writes `n` records from `buffer` at record `first`: 0, or -1 after 625 or 680.
int write_records(WorkArea& area, int32_t first, const char* buffer, int32_t n);

}  // namespace kordin::engine

/*
 * Lends bulk moves a buffer and carries whole records between it and the table file. The caller
 * loops, asking for no more than records() at a time. Pool space is held for the life of the
 * MoveBuffer, whose destructor puts the pool back to its saved state.
 */
#include "engine/pack_buffer.h"

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/large_io.h"
#include "engine/record_io.h"

namespace kordin::engine {

MoveBuffer::MoveBuffer(WorkArea& area) {
  BufferPool& pool = engine().pool;
  const int32_t length = area.record_length;
  const int32_t free_bytes = pool.free_bytes();
  if (length > 0 && free_bytes >= length) {
    saved_ = pool.save_state();
    // Only whole records count: 1000 free bytes and records of 300 give 3 records, so 900 bytes
    // are taken.
    const auto records = free_bytes / length;
    data_ = static_cast<char*>(pool.take(static_cast<uint32_t>(records * length), 1));
    if (data_) {
      from_pool_ = true;
      records_ = records;
      return;
    }
    pool.restore_state(saved_);
  }
  // The stored copy and the current buffer lie end to end.
  data_ = area.record_buffers;
  // The move will overwrite both buffers, so the stored copy can no longer pass for the record in
  // the file.
  area.stored_as_written = 0;
  records_ = 2;
}

MoveBuffer::~MoveBuffer() {
  if (from_pool_) engine().pool.restore_state(saved_);
}

int32_t read_records(WorkArea& area, int32_t first, char* buffer, int32_t n) {
  if (position_file_at_record(area, first) != 0) return -1;
  const int32_t got = read_large(area.table_file, buffer, n * area.record_length);
  if (got < 0) return -1;
  // A partial record at the end is dropped: 250 bytes of 100-byte records count as 2.
  const int32_t records = got / area.record_length;
  if (records == 0) {
    report_error(kErrFileRead, area.file_name);
    return -1;
  }
  return records;
}

int write_records(WorkArea& area, int32_t first, const char* buffer, int32_t n) {
  if (position_file_at_record(area, first) != 0) return -1;
  return write_large(area.table_file, buffer, n * area.record_length, false) == 0 ? 0 : -1;
}

}  // namespace kordin::engine

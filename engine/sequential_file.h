// The sequential file buffer: buffered reading or writing of one file at a time through a
// caller-supplied buffer, used by index building.
//
// Buffer-fulls are whole multiples of 1024 bytes that start on 1024-byte boundaries of the
// file, so that every transfer after the first is aligned:
// - Reading with a buffer of 1024 bytes or more: the size is rounded down to a multiple of
//   1024 and the file is read from the offset rounded down to 1024, the bytes before the
//   offset being read and skipped. A smaller buffer is used as it is, from the offset itself;
//   a buffer of size 0 reads straight from the file.
// - Writing: the file is positioned at the offset and the first buffer-full is shortened to
//   end on a 1024-byte boundary of the file (after each flush the next buffer-full is fitted
//   the same way). A buffer under 1024 bytes is used as it is; size 0 writes straight through.
#pragma once

#include <cstdint>

#include "kordin_types.h"

namespace kordin::engine {

constexpr uint32_t kSequentialUnit = 1024;
// The largest buffer-full: a whole number of units that one 16-bit read can transfer.
constexpr uint32_t kSequentialMaxBuffer = 64512;

class SequentialFile {
 public:
  // Returns 0, or -1 after 625 "File positioning error".
  int start_reading(HFILE file, uint8_t* buffer, uint32_t size, int32_t offset);
  // Copies up to n bytes to `destination`; returns the bytes copied (fewer at the end of the
  // file), or -1 after 640 "File read error".
  int32_t read(void* destination, int32_t n);

  // Returns 0, or -1 after 625 "File positioning error".
  int start_writing(HFILE file, uint8_t* buffer, uint32_t size, int32_t offset);
  // Collects n bytes, writing the buffer whenever it is full. Returns 0, or -1 after 680
  // "File write error".
  int write(const void* source, int32_t n);
  // Writes what is collected. Returns 0, or -1 after 680.
  int flush();

 private:
  static uint32_t usable_size(uint32_t size);
  bool position(int32_t offset);
  bool refill();
  uint32_t capacity_at(int64_t file_position) const;

  HFILE file_ = -1;
  uint8_t* buffer_ = nullptr;
  uint32_t size_ = 0;      // the usable buffer size; 0: unbuffered
  uint32_t fill_ = 0;      // bytes in the buffer
  uint32_t pos_ = 0;       // reading: next byte to hand out
  uint32_t skip_ = 0;      // reading: bytes to skip after the first refill
  uint32_t capacity_ = 0;  // writing: bytes this buffer-full takes before it is written
  int64_t file_pos_ = 0;   // writing: file offset of the buffer's first byte
};

}  // namespace kordin::engine

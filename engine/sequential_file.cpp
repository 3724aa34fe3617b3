#include "engine/sequential_file.h"

#include <algorithm>
#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/large_io.h"
#include "platform/kernel/files.h"

namespace kordin::engine {
namespace {
constexpr int kFromStart = 0;
}

// Whole units from 1024 on (never more than one read can give back unambiguously); a
// smaller buffer as it is.
uint32_t SequentialFile::usable_size(uint32_t size) {
  if (size < kSequentialUnit) return size;
  return std::min(size, kSequentialMaxBuffer) / kSequentialUnit * kSequentialUnit;
}

bool SequentialFile::position(int32_t offset) {
  if (offset < 0 || _llseek(file_, offset, kFromStart) != offset) {
    report_error(kErrFilePosition);
    return false;
  }
  return true;
}

int SequentialFile::start_reading(HFILE file, uint8_t* buffer, uint32_t size, int32_t offset) {
  file_ = file;
  buffer_ = buffer;
  size_ = buffer == nullptr ? 0 : usable_size(size);
  fill_ = pos_ = skip_ = 0;
  int32_t start = offset;
  if (size_ >= kSequentialUnit && offset > 0) {
    skip_ = static_cast<uint32_t>(offset) % kSequentialUnit;
    start = offset - static_cast<int32_t>(skip_);
  }
  return position(start) ? 0 : -1;
}

// One buffer-full from the file; false after 640. At the end of the file fill_ == pos_.
bool SequentialFile::refill() {
  const UINT got = _lread(file_, buffer_, static_cast<UINT>(size_));
  if (got == static_cast<UINT>(HFILE_ERROR)) {
    report_error(kErrFileRead);
    return false;
  }
  fill_ = got;
  pos_ = std::min<uint32_t>(skip_, fill_);
  skip_ = 0;
  return true;
}

int32_t SequentialFile::read(void* destination, int32_t n) {
  if (size_ == 0) return read_large(file_, destination, n);
  auto* out = static_cast<uint8_t*>(destination);
  int32_t done = 0;
  while (done < n) {
    if (pos_ == fill_) {
      if (!refill()) return -1;
      if (pos_ == fill_) break;  // end of the file
    }
    const uint32_t piece = std::min<uint32_t>(fill_ - pos_, static_cast<uint32_t>(n - done));
    std::memcpy(out + done, buffer_ + pos_, piece);
    pos_ += piece;
    done += static_cast<int32_t>(piece);
  }
  return done;
}

// The bytes a buffer-full starting at `file_position` takes so that it ends on a unit.
uint32_t SequentialFile::capacity_at(int64_t file_position) const {
  if (size_ < kSequentialUnit) return size_;
  return size_ - static_cast<uint32_t>(file_position % kSequentialUnit);
}

int SequentialFile::start_writing(HFILE file, uint8_t* buffer, uint32_t size, int32_t offset) {
  file_ = file;
  buffer_ = buffer;
  size_ = buffer == nullptr ? 0 : usable_size(size);
  fill_ = pos_ = skip_ = 0;
  file_pos_ = offset;
  capacity_ = capacity_at(file_pos_);
  return position(offset) ? 0 : -1;
}

int SequentialFile::write(const void* source, int32_t n) {
  if (n <= 0) return 0;
  if (size_ == 0) return write_large(file_, source, n, false);
  const auto* in = static_cast<const uint8_t*>(source);
  int32_t done = 0;
  while (done < n) {
    const uint32_t piece =
        std::min<uint32_t>(capacity_ - fill_, static_cast<uint32_t>(n - done));
    std::memcpy(buffer_ + fill_, in + done, piece);
    fill_ += piece;
    done += static_cast<int32_t>(piece);
    if (fill_ == capacity_ && flush() != 0) return -1;
  }
  return 0;
}

int SequentialFile::flush() {
  if (fill_ == 0) return 0;
  const auto bytes = static_cast<UINT>(fill_);
  const bool written = _lwrite(file_, buffer_, bytes) == bytes;
  // The collected bytes are given up either way; a failure has been reported to the caller.
  file_pos_ += fill_;
  fill_ = 0;
  capacity_ = capacity_at(file_pos_);
  if (!written) return report_error(kErrFileWrite), -1;
  return 0;
}

}  // namespace kordin::engine

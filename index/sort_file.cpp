/*
 * Appends sorted runs to a temporary file through a buffered writer and reads them back by
 * absolute offset; create comes first, and a run is read only after end_run has flushed it.
 */
#include "index/sort_file.h"

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/large_io.h"
#include "kordin_win_kernel.h"

namespace kordin::index {

namespace {
constexpr int kSeekFromStart = 0;
constexpr int kSeekFromEnd = 2;
constexpr char kPrefix[] = "KD";
}  // namespace

int SortFile::create() {
  name_ = kPrefix;
  file_ = engine::unique_temporary_file(name_);
  return file_ == -1 ? -1 : 0;
}

int SortFile::start_run(uint8_t* buffer, uint32_t size) {
  // Reads move the file position, so a run first seeks to the end and gives that offset to the
  // writer.
  const LONG end = _llseek(file_, 0, kSeekFromEnd);
  if (end < 0) return engine::report_error(engine::kErrFilePosition, name_), -1;
  return writer_.start_writing(file_, buffer, size, end);
}

int32_t SortFile::read_at(uint32_t offset, uint8_t* bytes, uint32_t n) {
  if (_llseek(file_, static_cast<LONG>(offset), kSeekFromStart) != static_cast<LONG>(offset)) {
    engine::report_error(engine::kErrFilePosition, name_);
    return -1;
  }
  return engine::read_large(file_, bytes, static_cast<int32_t>(n));
}

void SortFile::remove() {
  if (file_ == -1) return;
  _lclose(file_);
  // Back at -1, a second call returns at once, so the destructor may follow an explicit remove.
  file_ = -1;
  OFSTRUCT info{};
  OpenFile(name_.c_str(), &info, OF_DELETE);
}

}  // namespace kordin::index

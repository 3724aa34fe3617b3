#include "engine/large_io.h"

#include <algorithm>
#include <cstring>

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "platform/kernel/files.h"

namespace kordin::engine {

int32_t read_large(HFILE file, void* buffer, int32_t n) {
  auto* at = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  while (done < n) {
    const auto piece = static_cast<UINT>(std::min<uint32_t>(kFilePiece, n - done));
    const UINT got = _lread(file, at + done, piece);
    if (got == static_cast<UINT>(HFILE_ERROR)) return report_error(kErrFileRead), -1;
    done += got;
    if (got < piece) break;  // end of the file
  }
  return done;
}

int32_t write_large(HFILE file, const void* buffer, int32_t n, bool read_only) {
  if (read_only) return 0;
  const auto* at = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  while (done < n) {
    const auto piece = static_cast<UINT>(std::min<uint32_t>(kFilePiece, n - done));
    if (_lwrite(file, at + done, piece) != piece) return report_error(kErrFileWrite), -1;
    done += piece;
  }
  return 0;
}

// One call each: the 64 KB pieces were a limit of segmented addresses, and a single memmove
// also copies overlapping ranges right, which piecewise forward copies would not.
void copy_large(void* destination, const void* source, uint32_t n) {
  if (n != 0) std::memmove(destination, source, n);
}

void fill_large(void* destination, uint8_t byte, uint32_t n) {
  if (n != 0) std::memset(destination, byte, n);
}

}  // namespace kordin::engine

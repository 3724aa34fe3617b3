#include "index/index_damage.h"

#include "base/byte_order.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "index/ntx_layout.h"
#include "platform/kernel/file_commit.h"
#include "platform/kernel/files.h"

namespace kordin::index {

namespace {

// The header's signature with the mark, written over the file's: true when written.
bool write_mark(const IndexDescriptor& descriptor) {
  uint8_t signature[2];
  base::put_u16(signature, base::get_u16(descriptor.header + kSignatureOffset) | kSignatureRebuildMark);
  return kernel::write_at(descriptor.file, kSignatureOffset, signature, sizeof signature) == sizeof signature;
}

}  // namespace

void mark_for_rebuild(IndexDescriptor& descriptor) {
  descriptor.damaged = 1;
  if (write_mark(descriptor)) kernel::commit_file(descriptor.file);
}

bool mark_before_reshape(IndexDescriptor& descriptor) {
  descriptor.reshaped = 1;
  if (descriptor.marked) return true;
  if (!write_mark(descriptor)) {
    engine::report_error(engine::kErrFileWrite, descriptor.file_name);
    return false;
  }
  descriptor.marked = 1;
  return true;
}

int refuse_damaged(const IndexDescriptor& descriptor) {
  if (!descriptor.damaged) return 0;
  engine::report_error(engine::kErrIndexCorrupted, descriptor.file_name);
  return -1;
}

}  // namespace kordin::index

#include "index/page_io.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "index/index_damage.h"
#include "index/page_copies.h"
#include "index/ntx_page.h"
#include "kordin_win_kernel.h"
#include "platform/kernel/files.h"

namespace kordin::index {

namespace {

using engine::report_error;

constexpr int kSeekFromEnd = 2;

// One positional read: the header and every page are read on nearly every seek and skip.
bool read_at(IndexDescriptor& descriptor, uint32_t offset, void* bytes, UINT count) {
  return kernel::read_at(descriptor.file, offset, bytes, count) == count;
}

bool write_at(IndexDescriptor& descriptor, uint32_t offset, const void* bytes, UINT count) {
  return kernel::write_at(descriptor.file, offset, bytes, count) == count;
}

int fail(int number, const IndexDescriptor& descriptor) {
  report_error(number, descriptor.file_name);
  return -1;
}

bool plausible_address(uint32_t address) {
  return address >= kPageSize && address % kPageSize == 0;
}

// Beyond the length we know: measure again, since another program may have grown the file.
bool inside_file(IndexDescriptor& descriptor, uint32_t address) {
  if (descriptor.file_length > 0 && address < static_cast<uint32_t>(descriptor.file_length)) {
    return true;
  }
  descriptor.file_length = 0;
  const int32_t length = index_file_length(descriptor);
  return length > 0 && address < static_cast<uint32_t>(length);
}

// An index kept alone changes only by this program, so the pages beside one that must come
// from the file are read with it (one stretch of kStretchPages aligned pages) and kept: a run
// of seeks or updates across the tree then reads each stretch of the file once. Pages kept
// already (a parked change among them) and pages that do not read as pages are left alone.
// (A shared index keeps only the pages it reads under the lock: what it has not read shows
// another program's change when it is read.)
constexpr uint32_t kStretchPages = 32;

void keep_pages_around(IndexDescriptor& descriptor, uint32_t address) {
  const int32_t length = index_file_length(descriptor);
  if (length <= 0) return;
  const uint32_t stretch = kStretchPages * kPageSize;
  const uint32_t first = std::max<uint32_t>(kPageSize, address / stretch * stretch);
  const uint32_t end = std::min<uint32_t>(first + stretch, static_cast<uint32_t>(length) / kPageSize * kPageSize);
  if (end <= first + kPageSize) return;
  static std::vector<uint8_t> pages(stretch);
  if (!read_at(descriptor, first, pages.data(), end - first)) return;
  uint8_t kept[kPageSize];
  for (uint32_t at = first; at < end; at += kPageSize) {
    const uint8_t* page = pages.data() + (at - first);
    bool parked = false;
    if (copy_kept_page(descriptor.file, at, kept, &parked)) continue;
    if (check_page(page, descriptor.geometry) == 0) keep_page(descriptor.file, at, page);
  }
}

// The file holds the header copy (or the copy holds the file's): no mark of ours is left in it.
void note_stored_header(IndexDescriptor& descriptor) {
  descriptor.reshaped = 0;
  descriptor.marked = 0;
}

// Reads the header copy, the mark of a rebuild taken out of it: 0 (`*marked` telling whether
// the file carried it), or -1 after 640.
int read_header_copy(IndexDescriptor& descriptor, bool* marked) {
  if (!read_at(descriptor, 0, descriptor.header, kHeaderCopySize)) {
    return fail(engine::kErrFileRead, descriptor);
  }
  *marked = header_marked_for_rebuild(descriptor.header);
  if (*marked) clear_rebuild_mark(descriptor.header);
  note_stored_header(descriptor);
  return 0;
}

enum class Mark { none, damaged, under_way, failed };

// What a marked header means, read again under the index lock (waited for the lock retry
// time): the index is damaged, or the mark is gone, or another program still holds the lock
// over its change.
Mark mark_under_lock(IndexDescriptor& descriptor) {
  if (engine::try_lock(descriptor.file, engine::kIndexLockRange, engine::engine().lock_retry_time) !=
      engine::kLockGranted) {
    return Mark::under_way;
  }
  bool marked = false;
  const int read = read_header_copy(descriptor, &marked);
  engine::unlock_range(descriptor.file, engine::kIndexLockRange);
  if (read != 0) return Mark::failed;
  return marked ? Mark::damaged : Mark::none;
}

}  // namespace

int read_header(IndexDescriptor& descriptor) {
  forget_pages(descriptor.file);  // a new file on a handle another file had
  bool marked = false;
  if (read_header_copy(descriptor, &marked) != 0) return -1;
  // The mark also stands while another program changes the tree's shape: only what the file
  // holds under the index lock says whether it is damaged. While that program holds the lock
  // the index opens as sound; the first locked read sees what it left.
  const Mark mark = marked ? mark_under_lock(descriptor) : Mark::none;
  if (mark == Mark::failed) return -1;
  // An index marked for rebuild opens, reported bad, so that a rebuild can mend it.
  descriptor.damaged = mark == Mark::damaged ? 1 : 0;
  if (descriptor.damaged) {
    refuse_damaged(descriptor);
  } else if (!header_is_valid(descriptor.header)) {
    return fail(engine::kErrNotNtx, descriptor);
  }
  descriptor.geometry = header_geometry(descriptor.header);
  descriptor.known_version = header_version(descriptor.header);
  return 0;
}

int reread_header(IndexDescriptor& descriptor) {
  bool marked = false;
  if (read_header_copy(descriptor, &marked) != 0) return -1;
  // Under the lock the mark is damage (another program's pages failed to reach the file, or
  // it died changing them): what we hold is as little to be trusted.
  if (marked) descriptor.damaged = 1;
  return 0;
}

int write_header(IndexDescriptor& descriptor) {
  forget_pages(descriptor.file);  // a new or rebuilt file
  uint8_t page[kPageSize] = {};
  std::memcpy(page, descriptor.header, kHeaderCopySize);
  if (!write_at(descriptor, 0, page, kPageSize)) return fail(engine::kErrFileWrite, descriptor);
  note_stored_header(descriptor);
  return 0;
}

int write_header_copy(IndexDescriptor& descriptor) {
  if (!write_at(descriptor, 0, descriptor.header, kHeaderCopySize)) {
    return fail(engine::kErrFileWrite, descriptor);
  }
  note_stored_header(descriptor);
  return 0;
}

int32_t index_file_length(IndexDescriptor& descriptor) {
  if (descriptor.file_length > 0) return descriptor.file_length;
  const LONG length = _llseek(descriptor.file, 0, kSeekFromEnd);
  if (length < 0) {
    report_error(engine::kErrFilePosition, descriptor.file_name);
    return -1;
  }
  descriptor.file_length = length;
  return length;
}

bool read_kept_page(IndexDescriptor& descriptor, uint32_t address, PageBuffer& buffer) {
  // A read-only table never checks the update counter, so it keeps no copies; the others
  // read only after the check.
  // A damaged address (not on a page boundary) is no page's: read_page reports it.
  bool parked = false;
  if (descriptor_read_only(descriptor) || !plausible_address(address) ||
      !copy_kept_page(descriptor.file, address, buffer.page, &parked)) {
    return false;
  }
  buffer.address = address;
  buffer.position = 0;
  buffer.dirty = parked ? 1 : 0;  // still to be written
  return true;
}

int read_page(IndexDescriptor& descriptor, uint32_t address, PageBuffer& buffer) {
  if (!plausible_address(address)) return fail(engine::kErrIndexCorrupted, descriptor);
  if (read_kept_page(descriptor, address, buffer)) return 0;
  if (!inside_file(descriptor, address)) return fail(engine::kErrIndexRead, descriptor);
  if (descriptor.alone) keep_pages_around(descriptor, address);
  if (read_kept_page(descriptor, address, buffer)) return 0;
  if (!read_at(descriptor, address, buffer.page, kPageSize)) {
    return fail(engine::kErrFileRead, descriptor);
  }
  const int problem = check_page(buffer.page, descriptor.geometry);
  if (problem != 0) return fail(problem, descriptor);
  // What the file gives under the lock (never taken for a read-only table) stays good until
  // the update counter moves; an index kept alone is under its lock all the time.
  if (descriptor.lock_held || descriptor.alone) keep_page(descriptor.file, address, buffer.page);
  buffer.address = address;
  buffer.position = 0;
  buffer.dirty = 0;
  return 0;
}

int write_parked(IndexDescriptor& descriptor) {
  const HFILE file = descriptor.file;
  const bool written =
      write_parked_pages(file, [file](uint32_t address, const uint8_t* pages, uint32_t count) {
        const UINT bytes = count * kPageSize;
        return kernel::write_at(file, address, pages, bytes) == bytes;
      });
  return written ? 0 : fail(engine::kErrFileWrite, descriptor);
}

int park_or_write_page(IndexDescriptor& descriptor, PageBuffer& buffer) {
  if (descriptor.lock_held && park_page(descriptor.file, buffer.address, buffer.page)) {
    buffer.dirty = 0;
    return 0;
  }
  return write_page(descriptor, buffer);
}

int write_page(IndexDescriptor& descriptor, PageBuffer& buffer) {
  if (!write_at(descriptor, buffer.address, buffer.page, kPageSize)) {
    forget_page(descriptor.file, buffer.address);
    return fail(engine::kErrFileWrite, descriptor);
  }
  keep_page(descriptor.file, buffer.address, buffer.page);
  buffer.dirty = 0;
  return 0;
}

uint32_t allocate_page(IndexDescriptor& descriptor) {
  descriptor.reshaped = 1;  // the mark goes first when the pages are written (index_damage.h)
  const uint32_t head = header_free_list(descriptor.header);
  if (head != 0) {
    uint8_t page[kPageSize];
    if (!plausible_address(head) || !inside_file(descriptor, head)) {
      fail(engine::kErrIndexCorrupted, descriptor);
      return 0;
    }
    bool parked = false;
    if (!copy_kept_page(descriptor.file, head, page, &parked) &&
        !read_at(descriptor, head, page, kPageSize)) {
      fail(engine::kErrFileRead, descriptor);
      return 0;
    }
    const uint32_t next = free_page_link(page, descriptor.geometry);
    if (next != 0 && !plausible_address(next)) {
      fail(engine::kErrIndexCorrupted, descriptor);
      return 0;
    }
    set_header_free_list(descriptor.header, next);
    return head;
  }
  const int32_t length = index_file_length(descriptor);
  if (length < 0) return 0;
  // A file cut inside a page grows from the next whole page.
  const uint32_t address = (static_cast<uint32_t>(length) + kPageSize - 1) / kPageSize * kPageSize;
  descriptor.file_length = static_cast<int32_t>(address + kPageSize);
  return address;
}

int free_page(IndexDescriptor& descriptor, PageBuffer& buffer) {
  if (!mark_before_reshape(descriptor)) return -1;
  make_free_page(buffer.page, descriptor.geometry, header_free_list(descriptor.header));
  set_header_free_list(descriptor.header, buffer.address);
  return write_page(descriptor, buffer);
}

}  // namespace kordin::index

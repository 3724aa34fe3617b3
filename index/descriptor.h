// The index descriptor: one record of the engine's descriptor slot table per open NTX file.
//
// The record is plain data that moves when the table grows: hold descriptor numbers (0-based
// positions, one less than the index numbers of the exports) across calls that may open an
// index, never references. The slot table's two links chain the indexes of one work area,
// newest first; the work area holds the first and the selected one.
#pragma once

#include <cstdint>

#include "engine/read_stamp.h"
#include "engine/work_area.h"
#include "index/ntx_header.h"
#include "index/ntx_layout.h"
#include "kordin_types.h"

namespace kordin::index {

constexpr int kIndexNameSize = 80;  // full upper-case path, 79 characters and NUL
constexpr int kCacheLimit = 20;     // cached pages an index keeps before it becomes a victim
constexpr int kNoPage = -1;
constexpr int kCacheSlots = 128;    // twice the most buffers the page pool can hold

struct IndexDescriptor {
  int16_t previous;             // slot links: the work area's chain
  int16_t next;
  int16_t in_use;
  char file_name[kIndexNameSize];
  HFILE file;
  int16_t work_area;            // owning work area, -1 when the index belongs to no table
  HTASK owner_task;
  void* key;                    // compiled key expression, owned
  void* condition;              // compiled condition expression, owned, or null
  char key_type;                // C, D or N
  int16_t unique;
  int16_t descending;           // keys in descending order (another program's flag)
  int16_t current_page;         // page buffer at the bottom of the path, kNoPage for none
  int16_t cache_head;           // newest released page buffer, kNoPage for none
  int16_t cache_tail;           // oldest
  int16_t cache_count;
  int16_t cache_limit;
  int16_t lock_held;
  uint16_t known_version;
  int16_t unlocked_reads;       // 0 not yet asked; 1 the file is on a local disk, where reads
                                // need no lock while the update counter holds; 2 they do
  engine::ReadStamp checked;    // when the index was last found current
  int16_t unwritten_pages;      // a release could not write every changed page
  int16_t alone;                // the index of an exclusive table holds its lock while open
                                // (index_lock.h): it never locks, checks or re-reads again
  int16_t damaged;              // its pages may not agree with its header: nothing reads or
                                // changes it until it is rebuilt (index_damage.h)
  int16_t reshaped;             // the tree's shape changed since the header was written: the
                                // pages go out under the mark (index_damage.h)
  int16_t marked;               // the file's header carries that mark until it is written
  int16_t cached_by_address[kCacheSlots];  // the cache chain's buffers (+ 1) by page address
  int32_t file_length;          // 0 until first needed
  Geometry geometry;            // from the header
  uint8_t header[kHeaderCopySize];
};

// The descriptor at a 0-based position, null when it is outside the table or not in use.
IndexDescriptor* descriptor_at(int index);

// Takes a free descriptor, in use, with an empty path and cache, linked in front of `before`
// when before >= 0. Returns its position, or -1 after the pool's error.
int take_descriptor(int before);

// Unlinks the descriptor and returns it to the pool.
void give_back_descriptor(int index);

// The work area of a descriptor, null when it belongs to none.
engine::WorkArea* descriptor_area(const IndexDescriptor& descriptor);

// Read-only work areas never lock and never write.
bool descriptor_read_only(const IndexDescriptor& descriptor);

}  // namespace kordin::index

// Placing a memo's contents (text or BLOB) in the memo file and its reference in the record:
// the steps text and BLOB writes share.
//
// Under the whole-file memo lock, the contents go back to the old place when it is big enough,
// else to the next free block, which then advances past them (marked with 0x1A). Blocks left
// behind stay dead space until pack. The order (header, contents, record) means a write cut
// short at any step leaves the record pointing at its old memo, with at most dead blocks added.
#pragma once

#include <cstdint>
#include <string_view>

namespace kordin::memo {

// How the old place is measured.
enum class OldPlace {
  kFits,        // the contents take one block: any old place holds them
  kTextBlocks,  // the old text's blocks, up to the one holding its terminator
  kBlobBlocks,  // the old BLOB's blocks; an old text gives no room
};

struct MemoContents {
  std::string_view bytes;  // what is written at the first block
  uint32_t needed;         // the bytes that must fit (bytes may hold one courtesy byte more)
  OldPlace old_place;
};

// Places `contents` for record `record` of the work area at `area_index` (beyond the record
// count: a blank record is appended) and stores its first block in field `field`. The work
// area current before is current again afterwards. 0, -1 after a reported error, -2 busy.
int place_memo(int area_index, int field, int32_t record, const MemoContents& contents);

// Blanks the memo field of record `record` and writes the record, when it holds a reference;
// the memo's blocks stay in the file. 0, or -1 after a reported error, -2 busy.
int clear_memo_reference(int area_index, int field, int32_t record);

// Test seam: called after each step of place_memo (1 header advanced, 2 contents written,
// 3 record written), so that a test can stop a child process there.
using WriteStepHook = void (*)(int step);
void set_write_step_hook(WriteStepHook hook);

}  // namespace kordin::memo

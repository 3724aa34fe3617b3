// Placing a memo's contents (text or BLOB) in the memo file and its reference in the record:
// the steps text and BLOB writes share.
//
// Under the whole-file memo lock, the contents always go to the next free block, which then
// advances past them (marked with 0x1A): a memo is never rewritten where it lies, as the
// Clipper-compatible programs do too. The old blocks stay dead space until pack. The order
// (header, contents, record) means a write cut short at any moment leaves the record pointing
// at its old memo or, once the record is written, at the whole new one.
#pragma once

#include <cstdint>
#include <string_view>

namespace kordin::memo {

struct MemoContents {
  std::string_view bytes;  // what is written at the first block
  uint32_t needed;         // the bytes that must fit (bytes may hold one courtesy byte more)
};

// Places `contents` for record `record` of the work area at `area_index` (beyond the record
// count: a blank record is appended) and stores its first block in field `field`. The work
// area current before is current again afterwards. 0, -1 after a reported error, -2 busy.
int place_memo(int area_index, int field, int32_t record, const MemoContents& contents);

// Blanks the memo field of record `record` and writes the record, when it holds a reference;
// the memo's blocks stay in the file. 0, or -1 after a reported error, -2 busy.
int clear_memo_reference(int area_index, int field, int32_t record);


}  // namespace kordin::memo

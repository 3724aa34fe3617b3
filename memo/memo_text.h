// Text memos: reading a record's memo text and writing it, with the stored character set
// (OEM when the task's ANSI flag is off) converted on the way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/work_area.h"

namespace kordin::memo {

// The longest text the read operation hands back, and what callers pass.
constexpr uint32_t kMaxMemoRead = 65534;

// Reads the memo text of field `field` of record `record` of the work area at `area_index`
// into `text`, up to the first 0x1A, `maximum` bytes, or the end of the file. Returns the
// length; 0 without a memo (a record beyond the record count blanks the buffer and empties
// `text`; otherwise `text` is left as it was); -1 after an error: 640 for a block past the end
// of the file, 1310 for another dialect's block. With the ANSI flag off soft returns become
// blanks and the text is converted from OEM.
int32_t read_memo_text(int area_index, int field, int32_t record, std::string& text,
                       uint32_t maximum = kMaxMemoRead);

// The text of the memo at `block` as the memo file stores it (no character set conversion, soft
// returns kept), up to `maximum` bytes: the length, or -1 after an error as above.
int32_t read_stored_memo_text(engine::WorkArea& area, int64_t block, uint32_t maximum, std::string& stored);

// Writes `text` as the memo of the record (beyond the record count a record is appended);
// an empty text blanks the reference. The length written, or -1 after an error (680 for a
// read-only table), or -2 when the memo file or the record is locked by another program.
int32_t write_memo_text(int area_index, int field, int32_t record, std::string_view text);

}  // namespace kordin::memo

// The DBF table header.
//
//   offset 0    1 byte   version: 0x83 with memo fields, else 0x03 (see TableFamily)
//   offset 1    3 bytes  date of the last update: years since 1900, month, day
//   offset 4    4 bytes  record count, unsigned, little-endian
//   offset 8    2 bytes  header length: table header, descriptors and the 0x0D terminator
//   offset 10   2 bytes  record length: 1 + the sum of the field lengths
//   offset 12  20 bytes  zero
//   offset 32  32 bytes per field descriptor:
//       0  11  name, NUL-padded      11  1  type letter      16  1  length
//      17   1  decimal count         (type C: 16-17 hold the length as a 16-bit number)
//   then the terminator 0x0D, the records from the header length on, and 0x1A at the end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/work_area.h"

namespace kordin::engine {

constexpr size_t kTableHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kVersionOffset = 0;
constexpr size_t kDateOffset = 1;
constexpr size_t kRecordCountOffset = 4;
constexpr size_t kHeaderLengthOffset = 8;
constexpr size_t kRecordLengthOffset = 10;
constexpr size_t kDescriptorTypeOffset = 11;
constexpr size_t kDescriptorLengthOffset = 16;
constexpr size_t kDescriptorDecimalsOffset = 17;
constexpr uint8_t kHeaderTerminator = 0x0D;
constexpr uint8_t kEndOfFileMark = 0x1A;
constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionWithMemo = 0x83;
constexpr int kMaxRecordLength = 32768;  // the record length must stay below this
// The last record a table holds: every export names records with 32-bit signed numbers (the
// header's count has 32 bits), and the end of the file, after the last record, needs a number
// too. File offsets have 64 bits, so every record up to it has its place.
constexpr int32_t kLargestRecordNumber = INT32_MAX - 1;

// What the version byte says of the layout. dBASE III and IV tables (and any version byte not
// named below) are read and written. FoxPro and Visual FoxPro tables (0x30-0x32, 0xF5, 0xFB)
// keep dBASE's descriptors but their memos in .FPT files, with binary field types beside:
// they are read only. FoxBase and dBASE II (0x02) and dBASE 7 (level 4: 0x04, 0x8C) lay out
// their headers otherwise and are refused rather than misread.
enum class TableFamily { kDbase, kFoxPro, kForeign };
TableFamily table_family(uint8_t version);

// Reads the header of the open table file into the work area: header copy, field table,
// record length and record buffers. A header is refused with 1448 (the file name as the text)
// when its layout is foreign, when its header length cannot hold its descriptors and the
// terminator, or when its record length is not 1 + the sum of its field lengths. Returns 0, or
// -1 after reporting 1448 or 948; on failure the file is closed and the area's blocks are
// freed (the caller gives the work area back).
int read_header(WorkArea& area);

// Stamps today's date and the record count into header bytes 1 to 7 (nothing for read-only
// areas). Returns 0, or -1 after 680.
int write_header_date_and_count(WorkArea& area);

// The record count of the table from its file size, or -1 after 934. The end-of-file mark is
// no record, not even in a table of 1-byte records.
int32_t record_count_from_file(WorkArea& area);

// Frees the work area's field table and record buffers.
void free_table_blocks(WorkArea& area);

}  // namespace kordin::engine

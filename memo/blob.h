// Binary objects (BLOBs) in the memo file: the tagged header, the BLOB test, and writing and
// reading a BLOB's data. The data of a picture is a whole BMP file.
#pragma once

#include <cstdint>

#include "engine/fields.h"
#include "kordin_types.h"

namespace kordin::memo {

// True when the 15 bytes start a BLOB; `length` receives its data length.
bool parse_blob_header(const uint8_t* header, uint32_t* length);
// The 15-byte header of a BLOB of n data bytes.
void make_blob_header(uint32_t n, uint8_t* header);

// BLOB writes and reads use the platform's huge-block file transfers: Windows 3.1 or later.
bool huge_transfers_available();

// True when the field's memo reference points at a block that starts with a BLOB header.
bool blob_present(engine::FieldRef ref);
// As blob_present for the memo at `block` of the work area's memo file.
bool blob_at_block(engine::WorkArea& area, int64_t block);

// Where the data of the field's BLOB lies, for the current record.
struct BlobData {
  HFILE file = -1;
  int64_t offset = 0;   // of the first data byte
  uint32_t length = 0;  // n
};
// Finds the data; false when there is none (no reference, or a header that cannot be read),
// after 640 when the data runs past the end of the memo file.
bool locate_blob(engine::FieldRef ref, BlobData* data);

// A new movable block holding the BLOB's data from byte `skip` on (the caller owns it), or 0:
// silently without a BLOB, after 1300 without memory, after 640 when it cannot be read.
HGLOBAL read_blob_data(engine::FieldRef ref, uint32_t skip = 0);

// Writes n bytes of data as the BLOB of record `record` (beyond the record count a record is
// appended). -1 on success, 0 on failure (reported; nothing at all before Windows 3.1).
int write_blob(int area_index, int field, int32_t record, const void* data, uint32_t n);

}  // namespace kordin::memo

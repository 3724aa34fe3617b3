// The memo reference in a record: the number of the memo's first block, held in the memo
// field as decimal digits right-aligned in the field's width (block 123 in a 10-character
// field is seven blanks and "123"). Blanks, or a value of 0 or less, mean no memo. The 4-byte
// memo fields of Visual FoxPro tables hold the number in binary (fpt_layout.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/fields.h"

namespace kordin::memo {

// The block number in the field of the work area's current record buffer (0 for none).
int64_t memo_block(engine::FieldRef ref);

// As memo_block for the field's bytes as stored (`foxpro_layout`: a FoxPro-family table).
int64_t memo_block_in(bool foxpro_layout, std::string_view stored);

// True when the field's value is greater than 0.
bool memo_reference_present(engine::FieldRef ref);

// Stores `block` right-aligned in the field (0 stores blanks), straight into the record
// buffer; the caller writes the record. False when the digits do not fit the field.
bool store_memo_block(engine::FieldRef ref, int64_t block);

}  // namespace kordin::memo

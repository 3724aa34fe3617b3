// Appending the records of another table: fields pair by name and type; numbers are realigned
// to the target's decimals.
#pragma once

#include <cstdint>
#include <string_view>

namespace kordin::engine {

// Copies a source field's text into a blank target field of `target_length` bytes. Other
// types than N: the first bytes that fit. N: right-aligned, with decimals dropped (without
// rounding) or zero decimals added so that the decimal points line up.
void copy_pair_text(std::string_view source, int source_decimals, char* target,
                    int target_length, int target_decimals, bool numeric);

// KDAPPENDFROM after the automatic selection, into the current table at `target`: -1 or 0.
int16_t append_from(int target, const char* source_name);

}  // namespace kordin::engine

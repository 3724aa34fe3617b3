// Locate: a logical condition searched for record by record from the current record, forwards
// or backwards, through the records the filter lets pass. The work area keeps the compiled
// condition of the last locate for locating again, and frees it when the table is closed.
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace kordin::expr {

// Compiles `condition` (it must be logical: else 1406) as the work area's locate condition and
// searches from the current record. The record number found, else 0 with the work area back
// on the record it was on.
int32_t locate(engine::WorkArea& area, const char* condition, bool backward);

// Searches again from the next record in the direction (0 without a locate condition). When
// that step reaches the end or the top, 0 and the work area stays there; when the search
// finds nothing, 0 and the work area goes back to where it was.
int32_t locate_again(engine::WorkArea& area, bool backward);

// Frees the locate condition.
void forget_locate(engine::WorkArea& area);

}  // namespace kordin::expr

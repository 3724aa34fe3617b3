// How each field of a table becomes a column of a batch: its kind and where its value and its
// Visual FoxPro null flag lie in the record.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/work_area.h"
#include "kordin_bulk.h"

namespace kordin::bulk {

struct ColumnPlan {
  char name[11] = {};
  char type = ' ';
  uint16_t length = 0, decimals = 0, offset = 0;
  kordin_bulk_kind kind = KORDIN_BULK_NONE;
  bool memo = false;       // the value is the memo's text
  int null_bit = -1;       // its bit in _NullFlags when it may be null
  int varlength_bit = -1;  // its bit in _NullFlags for a V field: the last byte holds the length
};

struct TablePlan {
  std::vector<ColumnPlan> columns;
  bool foxpro = false;
  uint8_t driver = 0;     // the language-driver byte
  int null_flags = -1;    // the record offset of _NullFlags, -1 none
};

// The plan for the work area's table, from its fields and the header's descriptors (for the
// FoxPro flags) and the flags of kordin_bulk_read: without KORDIN_BULK_MEMOS memo columns are
// of kind NONE; with KORDIN_BULK_STORED numbers and dates are of kind BYTES.
TablePlan plan_table(engine::WorkArea& area, uint32_t flags);

}  // namespace kordin::bulk

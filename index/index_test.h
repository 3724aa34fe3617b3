// The index test: does an open index agree with its table? Every key points at an existing
// record and equals the key rebuilt from it, keys are in order (equal keys by ascending record
// number), no record is indexed twice and every record is indexed.
#pragma once

#include <cstdint>

namespace kordin::index {

enum IndexTestResult : int { kIndexConsistent = -1, kIndexInconsistent = 0 };

// The largest table the record bitmap can cover (the bitmap stays under 64 KB).
constexpr int32_t kMaxTestedRecords = 524032;

// Tests the index: its work area becomes current and the index its controlling index; the
// table and the index are locked for the test and released afterwards. -1 when consistent,
// 0 when not or when the test could not run (the check itself reports nothing).
int test_index(int descriptor);

// What a check found wrong first (the numbers of the export in kordin_index_check.h).
enum class IndexFault : int16_t {
  none = 0,
  record_out_of_range = 1,  // a key points past the table
  record_twice = 2,         // a record indexed twice
  key_differs = 3,          // a key is not the one its record gives
  out_of_order = 4,         // a key stands before the one it follows
  record_missing = 5,       // a record (passing the condition) has no key
  outside_condition = 6,    // a record that fails the condition is indexed
  duplicate_key = 7,        // a key of a unique index twice
  not_run = 8,              // the check could not read the table or the index
};

struct IndexCheck {
  int32_t keys = 0;    // the keys checked
  int32_t record = 0;  // the record where the fault was found, 0 when none
  IndexFault fault = IndexFault::none;
};

// The check for callers who want the truth of any index: as test_index, but for a table of any
// size; a conditional index must hold exactly the records that pass its condition, a unique
// one every key of the table once. A read-only table is read without locks, as lock mode 2
// reads. -1 when the index agrees with its table, 0 otherwise, with what was found in `report`.
int check_index(int descriptor, IndexCheck& report);

}  // namespace kordin::index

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

}  // namespace kordin::index

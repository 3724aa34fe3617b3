// DBT memo files of dBASE III tables, built byte by byte for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kordin::testing {

// The header block (the next free block in its first four bytes), then each text from block 1
// on, in order, ended by its two end marks and padded to whole blocks of 512 bytes.
std::vector<uint8_t> dbt_file(const std::vector<std::string>& texts);

}  // namespace kordin::testing

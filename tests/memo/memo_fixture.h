// Tables with a memo field for the memo tests: NAME C10 and NOTES M10, with a fresh memo file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"
#include "memo/memo_file.h"

namespace kordin::testing {

class MemoTest : public EngineTest {
 protected:
  // A table of `records` records named NAME1, NAME2 ... with blank memo fields, its 24-byte
  // memo file beside it; opened and current.
  std::string open_memo_table(int records = 3, const std::string& name = "notes") {
    DbfBuilder builder({{"NAME", 'C', 10}, {"NOTES", 'M', 10}});
    builder.version(0x83);
    for (int i = 1; i <= records; ++i) builder.record({"NAME" + std::to_string(i), ""});
    table_ = file(name + ".dbf");
    memo_ = file(name + ".dbt");
    builder.write(table_);
    const std::string header = memo::new_memo_header("NOTES");
    write_file(memo_, std::vector<uint8_t>(header.begin(), header.end()));
    EXPECT_EQ(1, KDUSEDBF(table_.c_str()));
    return table_;
  }

  std::vector<uint8_t> memo_bytes() const { return read_file(memo_); }

  uint32_t next_free() const {
    const std::vector<uint8_t> bytes = memo_bytes();
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  }

  // The memo field's raw text in the record on disk (record numbers from 1).
  std::string stored_reference(int record) const {
    const std::vector<uint8_t> bytes = read_file(table_);
    const int header = bytes[8] | bytes[9] << 8;
    const int length = bytes[10] | bytes[11] << 8;
    const size_t at = static_cast<size_t>(header + (record - 1) * length + 1 + 10);
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 10);
  }

  // The memo as stored from block `block`: up to the first 0x1A.
  std::string stored_text(uint32_t block) const {
    const std::vector<uint8_t> bytes = memo_bytes();
    std::string text;
    for (size_t i = block * 512u; i < bytes.size() && bytes[i] != 0x1A; ++i) {
      text += static_cast<char>(bytes[i]);
    }
    return text;
  }

  static void go(int32_t record) {
    KDGO(record);
    ASSERT_EQ(record, KDRECNO());
  }

  std::string table_;
  std::string memo_;
};

// "R" + 3-digit n + the alphabet and digits, repeated, cut to `length`: the texts of the peer
// fixture, handy for any length.
inline std::string sample_text(int n, size_t length) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "R%03d:", n);
  const std::string unit = std::string(prefix) + "abcdefghijklmnopqrstuvwxyz0123456789 ";
  std::string text;
  while (text.size() < length) text += unit;
  text.resize(length);
  return text;
}

}  // namespace kordin::testing

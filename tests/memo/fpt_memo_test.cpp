// The memos of FoxPro-family tables, read from their FPT files: Visual FoxPro's binary
// references with 64-byte blocks and FoxPro 2's digits with 512-byte blocks; damage and other
// memo types are numbered errors, never an empty text; nothing is ever written.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/error_numbers.h"
#include "tests/memo/memo_fixture.h"
#include "tests/support/fpt_builder.h"

namespace kordin::testing {
namespace {

class FptMemoTest : public MemoTest {
 protected:
  // NAME C10 and NOTES M (4 bytes binary for Visual FoxPro, else 10 digits), one record for
  // each reference, and the FPT file beside it.
  void write_table(uint8_t version, const std::vector<std::string>& references, uint32_t block_size,
                   const std::vector<FptMemo>& memos) {
    const bool binary = version != 0xF5;
    DbfBuilder builder({{"NAME", 'C', 10}, {"NOTES", 'M', binary ? 4 : 10}});
    builder.version(version);
    for (size_t i = 0; i < references.size(); ++i)
      builder.record({"R" + std::to_string(i + 1), references[i]});
    table_ = file("fox.dbf");
    memo_ = file("fox.fpt");
    builder.write(table_);
    write_file(memo_, fpt_file(block_size, memos));
  }

  std::string memo_of(int32_t record) {
    go(record);
    return text(KDMEMOREAD("NOTES", 0));
  }
};

TEST_F(FptMemoTest, VisualFoxProBinaryReferencesIn64ByteBlocks) {
  const std::string long_text = sample_text(2, 700);  // spans eleven blocks
  write_table(0x30, {binary_reference(8), binary_reference(0), binary_reference(9), binary_reference(2)}, 64,
              {{8, 1, "first memo\r\nline two"}, {9, 1, long_text}, {2, 0, "picture bytes"}});
  const std::vector<uint8_t> table_before = read_file(table_), memo_before = memo_bytes();
  EXPECT_EQ(KDUSEDBF(table_.c_str()), 0) << "a FoxPro table is not opened for writing";
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileWrite});
  ASSERT_EQ(KDUSEDBFRO(table_.c_str()), 1);
  EXPECT_EQ(memo_of(1), "first memo\r\nline two");
  EXPECT_EQ(KDISMEMO("NOTES"), -1);
  go(2);
  EXPECT_EQ(KDISMEMO("NOTES"), 0);
  EXPECT_EQ(memo_of(2), " ");  // the blank result
  EXPECT_EQ(memo_of(3), long_text);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(memo_of(4), " ");  // the blank result
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrMemoType}) << "a picture is no text";
  go(1);
  EXPECT_EQ(KDREPLMEMO("NOTES", "changed"), 0);
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_EQ(read_file(table_), table_before);
  EXPECT_EQ(memo_bytes(), memo_before);
}

TEST_F(FptMemoTest, FoxPro2DigitsIn512ByteBlocksAndDamage) {
  write_table(0xF5, {"         1", "          ", "        40"}, 512, {{1, 1, "FoxPro 2 memo"}});
  ASSERT_EQ(KDUSEDBFRO(table_.c_str()), 1);
  EXPECT_EQ(memo_of(1), "FoxPro 2 memo");
  EXPECT_EQ(memo_of(2), " ");  // the blank result
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(memo_of(3), " ");  // the blank result
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileRead}) << "a block past the end";
  KDCLOSE();

  // A memo cut short by the end of the file, and a header with a block size of 0.
  std::vector<uint8_t> cut = fpt_file(512, {{1, 1, std::string(100, 'x')}});
  cut.resize(512 + 50);
  write_file(memo_, cut);
  ASSERT_EQ(KDUSEDBFRO(table_.c_str()), 1);
  EXPECT_EQ(memo_of(1), " ");  // the blank result
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileRead});
  KDCLOSE();
  write_file(memo_, fpt_file(0, {}));
  ASSERT_EQ(KDUSEDBFRO(table_.c_str()), 1);
  EXPECT_EQ(memo_of(1), " ");  // the blank result
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrMemoType});
}

// A Visual FoxPro database container (.DBC) keeps its memos in .DCT.
TEST_F(FptMemoTest, DatabaseContainerMemosInDct) {
  write_table(0x30, {binary_reference(8)}, 64, {{8, 1, "container memo"}});
  std::filesystem::rename(table_, file("box.dbc"));
  std::filesystem::rename(memo_, file("box.dct"));
  ASSERT_EQ(KDUSEDBFRO(file("box.dbc").c_str()), 1);
  EXPECT_EQ(memo_of(1), "container memo");
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing

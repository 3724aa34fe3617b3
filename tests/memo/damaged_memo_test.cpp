// Damaged memo files give numbered errors, never a crash, a hang or memos sharing blocks.
#include <cstring>
#include <filesystem>

#include "kordin_win.h"
#include "memo/picture.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

// Tests start from a sound table made by open_memo_table, replace its memo file with write_memo
// and then call refer_to, which patches the reference and reopens the table, so that the reads
// meet the damaged files. Tests that need only one kind of damage leave out the other steps.
class DamagedMemoTest : public MemoTest {
 protected:
  // The memo file as a header with `next_free`, then `blocks`, each padded to 512 bytes but
  // the last.
  void write_memo(uint32_t next_free, const std::vector<std::string>& blocks) {
    std::string bytes = memo::new_memo_header("NOTES");
    bytes.resize(512, '\0');
    // The first four header bytes hold the next free block, low byte first. The value is written
    // as given, even where it contradicts the blocks that follow.
    for (uint32_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(next_free >> (8 * i));
    for (size_t i = 0; i < blocks.size(); ++i) {
      bytes += blocks[i];
      // Entry i becomes block i + 1 and ends at (i + 2) * 512, so entry 0 fills bytes 512 to 1023.
      // A longer entry would be cut there. The last one stays unpadded, which lets a test choose
      // where the file ends.
      if (i + 1 < blocks.size()) bytes.resize((i + 2) * 512, '\0');
    }
    write_file(memo_, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }

  // Points record 1's memo field at `block` on disk, then reopens the table.
  void refer_to(int32_t block) {
    // Closed first, so that nothing the engine still holds is written over the patch.
    KDCLOSEALL();
    std::vector<uint8_t> table = read_file(table_);
    // Bytes 8 and 9 of a DBF file give the length of its header, low byte first, which is where
    // record 1 starts.
    const int header = table[8] | table[9] << 8;
    char digits[11];
    std::snprintf(digits, sizeof digits, "%10d", block);
    // 11 skips the deletion mark and the 10 bytes of NAME. Only the ten digits are copied, not the
    // terminator: block 7 becomes nine blanks and a 7.
    std::memcpy(table.data() + header + 11, digits, 10);
    write_file(table_, table);
    ASSERT_EQ(1, KDUSEDBF(table_.c_str()));
  }

  std::string memo_read() { return reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0)); }
};

TEST_F(DamagedMemoTest, ReferencePastTheEndOfTheFile) {
  open_memo_table(1);
  write_memo(2, {"short\x1A"});
  // Block 7 would start at byte 3584, but the file ends inside block 1.
  refer_to(7);
  EXPECT_EQ(" ", memo_read());
  EXPECT_EQ(std::vector<int>{640}, errors());
  EXPECT_EQ(0, KDBLOBREAD("NOTES"));
  EXPECT_EQ(0, KDISPICTURE("NOTES"));
}

TEST_F(DamagedMemoTest, MissingMemoFileIsReportedOnce) {
  open_memo_table(1);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "written"));
  KDCLOSEALL();
  std::filesystem::remove(memo_);
  ASSERT_EQ(1, KDUSEDBF(table_.c_str()));
  EXPECT_EQ(" ", memo_read());
  EXPECT_EQ(std::vector<int>{620}, errors());
  EXPECT_EQ(0, KDREPLMEMO("NOTES", "again"));
  // The first 620 was taken by the errors() call above, so the write reports the missing file anew
  // and adds 1315.
  EXPECT_EQ((std::vector<int>{620, 1315}), errors());
}

TEST_F(DamagedMemoTest, AnotherDialectsBlockIsRefused) {
  open_memo_table(1);
  // The explicit length of 12 keeps the zero bytes, at which a plain literal would end. FF FF 08
  // 00 opens a dBASE IV memo block, whose length field follows.
  write_memo(2, {std::string("\xFF\xFF\x08\x00\x10\x00\x00\x00text", 12)});
  refer_to(1);
  EXPECT_EQ(" ", memo_read());
  EXPECT_EQ(std::vector<int>{1310}, errors());
}

TEST_F(DamagedMemoTest, TextWithoutTerminatorEndsAtTheEndOfTheFile) {
  open_memo_table(1);
  // The last block stays four bytes long. The expected text runs through two full blocks and these
  // bytes, 1028 in all, with no 1A anywhere.
  write_memo(4, {std::string(512, 'a'), std::string(512, 'b'), "tail"});
  refer_to(1);
  EXPECT_EQ(std::string(512, 'a') + std::string(512, 'b') + "tail", memo_read());
  EXPECT_TRUE(errors().empty());
}

TEST_F(DamagedMemoTest, BlobLengthRunningPastTheEnd) {
  open_memo_table(1);
  std::string blob("BIT*MAP\0\x1A\x0B\x0C", 11);
  blob += std::string("\x00\x00\x10\x00", 4);  // claims 1 MiB of data
  blob += "BM and a few bytes";
  write_memo(2, {blob});
  refer_to(1);
  // Still a picture by this test, although its length cannot be met. Only reading the contents
  // fails, and each of the two ways to read reports its own 640.
  EXPECT_EQ(-1, KDISPICTURE("NOTES"));
  EXPECT_EQ(0, KDBLOBREAD("NOTES"));
  EXPECT_EQ(std::vector<int>{640}, errors());
  memo::PackedPicture picture;
  EXPECT_FALSE(memo::read_picture(engine::FieldRef{0, 1}, &picture));
  EXPECT_EQ(std::vector<int>{640}, errors());
}

TEST_F(DamagedMemoTest, BlobThatIsNoBitmapIsNotShown) {
  open_memo_table(1);
  // GHND zeroes the block, so the object is sound but does not start with BM. That is an ordinary
  // refusal without an error number, unlike the damage above.
  const HGLOBAL block = GlobalAlloc(GHND, 100);
  ASSERT_EQ(-1, KDBLOBWRITE(block, "NOTES"));
  GlobalFree(block);
  memo::PackedPicture picture;
  EXPECT_FALSE(memo::read_picture(engine::FieldRef{0, 1}, &picture));
  EXPECT_TRUE(errors().empty());
}

TEST_F(DamagedMemoTest, ReferenceBeyondTheFreeBlocksIsNotReused) {
  open_memo_table(2);
  write_memo(2, {"first\x1A"});
  // Record 1 claims block 3, which the file has not handed out yet.
  refer_to(3);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "record one"));
  go(2);
  // 600 characters need two blocks. Had record 1 been written into block 3, this text, taken from
  // free block 2 on, would run over it.
  const std::string two = sample_text(2, 600);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", two.c_str()));
  go(1);
  EXPECT_EQ("record one", memo_read());
  go(2);
  EXPECT_EQ(two, memo_read());
}

}  // namespace
}  // namespace kordin::testing

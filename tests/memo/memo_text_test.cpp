// Text memos through the exports: placement in the memo file, reading back, clearing, the
// character set, soft returns and the errors.
#include <cstring>

#include "engine/engine_state.h"
#include "engine/locks.h"
#include "kordin_win.h"
#include "platform/kernel/files.h"
#include "memo/memo_text.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

using MemoTextTest = MemoTest;

// Copies the result at once, because the next memo read may replace the text behind the pointer.
// This works only while the exports return character pointers, not host strings.
std::string memo_read(const char* field = "NOTES", int16_t width = 0) {
  return reinterpret_cast<const char*>(KDMEMOREAD(field, width));
}

TEST_F(MemoTextTest, FirstMemoGoesToBlockOneAndTakesItsBlocks) {
  struct Case {
    size_t length;
    uint32_t next_free;
  };
  // A memo takes ceil((length + 1) / 512) blocks: 512 bytes of text need a second block.
  for (const Case c : {Case{1, 2}, Case{511, 2}, Case{512, 3}, Case{1023, 3}, Case{1024, 4}}) {
    SCOPED_TRACE(c.length);
    open_memo_table(2);
    const std::string text = sample_text(1, c.length);
    // The exports answer -1 for success and 0 for refusal, so a plain truth test would hide
    // neither but a comparison with 1 would fail.
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", text.c_str()));
    EXPECT_EQ("         1", stored_reference(1));
    EXPECT_EQ(c.next_free, next_free());
    // This byte is 0 in a new file; the first memo written sets the mark.
    EXPECT_EQ(0x1A, memo_bytes()[4]);
    EXPECT_EQ(text, stored_text(1));
    EXPECT_EQ(text, memo_read());
    // The next round writes the table and memo file again under the same names and expects work
    // area 1, so both must be closed first.
    KDCLOSEALL();
  }
}

TEST_F(MemoTextTest, SecondTerminatorOnlyWhereTheLastBlockHasRoom) {
  open_memo_table(2);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", sample_text(1, 100).c_str()));
  std::vector<uint8_t> bytes = memo_bytes();
  // Block 1 starts at byte 512, so 100 bytes of text end at 611 and the two terminators follow at
  // 612 and 613.
  EXPECT_EQ(0x1A, bytes[512 + 100]);
  EXPECT_EQ(0x1A, bytes[512 + 101]);
  go(2);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", sample_text(2, 511).c_str()));
  bytes = memo_bytes();
  // Block 2 is full with the text and one terminator; nothing is written into block 3.
  EXPECT_EQ(0x1A, bytes[1024 + 511]);
  EXPECT_EQ(1536u, bytes.size());
  EXPECT_EQ(3u, next_free());
}

TEST_F(MemoTextTest, ReplacementAlwaysTakesNewBlocksAndLeavesTheOldTextBehind) {
  // Whether or not the new text would fit the old memo's blocks, it never overwrites them: a
  // write cut short must leave the old text whole.
  for (const auto& [old_length, new_length] : {std::pair<size_t, size_t>{100, 400}, {100, 600},
                                              {700, 1023}, {700, 1024}}) {
    SCOPED_TRACE(std::to_string(old_length) + " -> " + std::to_string(new_length));
    open_memo_table(1);
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", sample_text(1, old_length).c_str()));
    // The replacement must start at this block: 2 after an old text of 100 bytes, 3 after one of
    // 700.
    const uint32_t free_before = next_free();
    const size_t size_before = memo_bytes().size();
    const std::string text = sample_text(2, new_length);
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", text.c_str()));
    // The reference is right-aligned in ten columns. Nine blanks are enough here because the block
    // number has one digit.
    EXPECT_EQ("         " + std::to_string(free_before), stored_reference(1));
    // Adding 511 rounds the division up. A text of 400 gives 912 / 512 = 1 block; 1024 gives 1536
    // / 512 = 3, since the terminator no longer fits in two.
    EXPECT_EQ(free_before + (new_length + 1 + 511) / 512, next_free());
    EXPECT_EQ(sample_text(1, old_length), stored_text(1));  // dead space until pack
    EXPECT_GT(memo_bytes().size(), size_before);
    EXPECT_EQ(text, memo_read());
    KDCLOSEALL();
  }
}

// A host that makes its strings as copies it keeps.
std::string g_host_string;
// Takes the address of the bytes and their length for the two codes it knows, and answers 0 to
// others. The one global string is overwritten by each call, so only the latest result can be
// checked.
intptr_t copying_host(uint16_t code, intptr_t first, intptr_t second) {
  if (code != 80 && code != 316) return 0;
  g_host_string.assign(reinterpret_cast<const char*>(first), static_cast<size_t>(second));
  return reinterpret_cast<intptr_t>(&g_host_string);
}

TEST_F(MemoTextTest, LongMemosComeBackWholeInEitherStringMode) {
  open_memo_table(2);
  const std::string text = sample_text(1, 1000);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", text.c_str()));
  const KDSTR first = KDMEMOREAD("NOTES", 0);
  EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(first)));
  // The text stays while other string results come and go, until the next memo read.
  KDFIELD("NAME");
  EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(first)));
  VBREGISTERHOST(copying_host);
  KDSETSTRING(0);
  const KDSTR hosted = KDMEMOREAD("NOTES", 0);
  // In this mode the result is the handle the host returned, not the address of characters, so the
  // text is compared through g_host_string.
  EXPECT_EQ(reinterpret_cast<KDSTR>(&g_host_string), hosted);
  EXPECT_EQ(text, g_host_string);
  VBREGISTERHOST(nullptr);
}

TEST_F(MemoTextTest, ClearingBlanksTheFieldAndLeavesTheFile) {
  open_memo_table(2);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "first"));
  go(2);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "second"));
  const std::vector<uint8_t> before = memo_bytes();
  // Record 2 is still current and is cleared here; record 1 gets the same result below by storing
  // an empty text.
  EXPECT_EQ(-1, KDMEMOCLEAR("NOTES"));
  go(1);
  EXPECT_EQ(-1, KDREPLMEMO("NOTES", ""));
  EXPECT_EQ(std::string(10, ' '), stored_reference(1));
  EXPECT_EQ(std::string(10, ' '), stored_reference(2));
  // Clearing gives no blocks back: the old texts and the next free number stay as they were.
  EXPECT_EQ(before, memo_bytes());
  EXPECT_EQ(0, KDISMEMO("NOTES"));
  // A blank memo reads as one blank, not as an empty string.
  EXPECT_EQ(" ", memo_read());
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoTextTest, NoMemoLeavesTheText) {
  open_memo_table(2);
  const engine::WorkArea* area = engine::current_work_area();
  std::string text = "untouched";
  // Record 1 exists but has no memo. The count of 0 is the only sign of that, so a caller reusing
  // its string must not take the old contents for a memo.
  EXPECT_EQ(0, memo::read_memo_text(0, 1, 1, text));
  EXPECT_EQ("untouched", text);
  // Beyond the record count the text is emptied.
  EXPECT_EQ(0, memo::read_memo_text(0, 1, 3, text));
  EXPECT_EQ("", text);
  EXPECT_NE(nullptr, area);
}

TEST_F(MemoTextTest, TooLongTextIsRefusedAndTheMemoKept) {
  open_memo_table(1);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "keep me"));
  const std::vector<uint8_t> before = memo_bytes();
  // One byte over the limit of 32767. The refusal comes before the memo file or the reference
  // changes.
  EXPECT_EQ(0, KDREPLMEMO("NOTES", std::string(32768, 'x').c_str()));
  EXPECT_EQ(std::vector<int>{1307}, errors());
  EXPECT_EQ(before, memo_bytes());
  EXPECT_EQ("keep me", memo_read());
  const std::string longest(32767, 'y');
  EXPECT_EQ(-1, KDREPLMEMO("NOTES", longest.c_str()));
  EXPECT_EQ(longest, memo_read());
}

TEST_F(MemoTextTest, MemoAtTheEndAppendsARecord) {
  open_memo_table(3);
  KDBOTTOM();
  // Skipping past the last record leaves no current record, and a memo stored there creates record
  // 4 instead of failing.
  KDSKIP(1);
  ASSERT_EQ(-1, KDEOF());
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "appended"));
  EXPECT_EQ(4, KDNUMRECS());
  go(4);
  EXPECT_EQ("appended", memo_read());
  EXPECT_EQ(std::string(10, ' '), std::string(reinterpret_cast<const char*>(KDFIELD("NAME"))));
  // The three earlier records have blank memos, so block 1 is still free.
  EXPECT_EQ("         1", stored_reference(4));
}

TEST_F(MemoTextTest, SoftReturnsReadAsBlanks) {
  for (const int16_t ansi : {1, 0}) {
    SCOPED_TRACE(ansi);
    open_memo_table(1);
    // Other editors leave the pairs in the stored text.
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", "one\x8D\ntwo\x8D\nthree"));
    // Set after the write, so the mode under test governs only the reading.
    KDSETANSI(ansi);
    EXPECT_EQ("one two three", memo_read());
    std::string text;
    // The counts differ although the text read is the same: 15 is the stored length, 3 + 2 + 3 + 2
    // + 5, while 13 counts each pair as the one blank it becomes.
    EXPECT_EQ(ansi ? 15 : 13, memo::read_memo_text(0, 1, 1, text));
    KDCLOSEALL();
  }
}

TEST_F(MemoTextTest, OemTablesStoreOemAndReadAnsi) {
  open_memo_table(1);
  // Must come before the write, because the text is converted on its way into the file as well as
  // on its way out.
  KDSETANSI(0);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "caf\xE9"));
  // Code page 437 has the e acute at 0x82.
  EXPECT_EQ("caf\x82", stored_text(1));
  EXPECT_EQ("caf\xE9", memo_read());
}

TEST_F(MemoTextTest, AliasPrefixReadsAnotherTablesMemo) {
  open_memo_table(1);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "from notes"));
  ASSERT_NE(0, KDSETALIAS("N", 1));
  // Opening a second table makes area 2 current, so the unprefixed field name would no longer
  // reach the memo.
  ASSERT_EQ(2, KDUSEDBF(customers().c_str()));
  EXPECT_EQ("from notes", memo_read("n.notes"));
  EXPECT_EQ(-1, KDISMEMO("N.NOTES"));
  // Reading through the alias leaves the current area alone.
  EXPECT_EQ(2, KDDBFCURRENT());
}

TEST_F(MemoTextTest, WrongFieldsAndTablesAreReported) {
  struct Case {
    const char* field;
    int error;
  };
  open_memo_table(1);
  // NAME exists but is a character field; NOPE does not exist. The two cases have different codes.
  for (const Case c : {Case{"NAME", 1436}, Case{"NOPE", 944}}) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(" ", memo_read(c.field));
    EXPECT_EQ(0, KDREPLMEMO(c.field, "x"));
    EXPECT_EQ(0, KDMEMOCLEAR(c.field));
    EXPECT_EQ(0, KDISMEMO(c.field));
    // Each of the four calls reports once. Fetching the errors also empties the list, or the
    // second round would find eight.
    EXPECT_EQ(std::vector<int>(4, c.error), errors());
  }
  KDCLOSEALL();
  errors();
  EXPECT_EQ(0, KDREPLMEMO("NOTES", "x"));
  EXPECT_EQ(std::vector<int>{1409}, errors());
}

TEST_F(MemoTextTest, ReadOnlyTablesRefuseMemoWrites) {
  open_memo_table(1);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "stays"));
  KDCLOSEALL();
  ASSERT_EQ(1, KDUSEDBFRO(table_.c_str()));
  const std::vector<uint8_t> before = memo_bytes();
  // A refused replacement reports no error, unlike the refused clearing below, so callers have to
  // look at the return value.
  EXPECT_EQ(0, KDREPLMEMO("NOTES", "changed"));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(0, KDMEMOCLEAR("NOTES"));
  EXPECT_EQ(std::vector<int>{680}, errors());
  EXPECT_EQ(before, memo_bytes());
  EXPECT_EQ("stays", memo_read());
}

// The byte-range layer under the locks, recording the memo file locks and answering busy for
// them when asked to.
struct MemoLocks {
  // The lock layer holds plain function pointers with no object behind them, so the counts and the
  // busy switch have to be static.
  static inline int locks = 0, unlocks = 0;
  static inline bool busy = false;
  static kernel::LockResult lock(HFILE, uint64_t offset, uint64_t length) {
    // Only the range from 0 with length 0x7FFFFFFF counts as the memo file lock. Other ranges are
    // granted uncounted, so the table's own locks do not disturb the totals.
    if (offset != 0 || length != 0x7FFFFFFF) return kernel::LockResult::granted;
    // Counted before the answer, so a refused attempt counts too.
    ++locks;
    return busy ? kernel::LockResult::busy : kernel::LockResult::granted;
  }
  static kernel::LockResult unlock(HFILE, uint64_t offset, uint64_t length) {
    if (offset == 0 && length == 0x7FFFFFFF) ++unlocks;
    return kernel::LockResult::granted;
  }
  static kernel::LockResult test(HFILE, uint64_t, uint64_t) {
    return kernel::LockResult::granted;
  }
};

TEST_F(MemoTextTest, WritesHoldTheWholeMemoFileLock) {
  static const engine::ByteLockLayer layer{MemoLocks::lock, MemoLocks::unlock, MemoLocks::test};
  engine::set_byte_lock_layer(&layer);
  open_memo_table(1);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "locked while written"));
  // One write takes the lock once and gives it back once; an unlock left out would keep other
  // programs from writing memos.
  EXPECT_EQ(1, MemoLocks::locks);
  EXPECT_EQ(1, MemoLocks::unlocks);
  // Another program holding the memo file keeps the write out.
  MemoLocks::busy = true;
  KDLOCKRETRY(0, 0);
  const std::vector<uint8_t> before = memo_bytes();
  EXPECT_EQ(0, KDREPLMEMO("NOTES", "not written"));
  EXPECT_EQ(std::vector<int>{1315}, errors());
  EXPECT_EQ(before, memo_bytes());
  // The switch still says busy, so the normal layer has to return before the last read and before
  // other tests take locks.
  engine::set_byte_lock_layer(nullptr);
  EXPECT_EQ("locked while written", memo_read());
}

TEST_F(MemoTextTest, ClosingTheTableClosesItsMemoFile) {
  // Counts are compared with this starting value, since other files may already be open.
  const int open_before = kernel::open_file_count();
  open_memo_table(1);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "opens the memo file"));
  // One handle for the table and one for the memo file.
  EXPECT_EQ(open_before + 2, kernel::open_file_count());
  KDCLOSEALL();
  EXPECT_EQ(open_before, kernel::open_file_count());
}

}  // namespace
}  // namespace kordin::testing

// Memos travel with the records: the memo file of a new table, copies and appends that move
// texts and binary objects into the target's memo file, and zap's empty memo file.
#include <cstring>
#include <filesystem>

#include "engine/field_descriptor.h"
#include "tests/engine/child_process.h"
#include "kordin_win.h"
#include "memo/memo_maintenance.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

// Tests fill a source table and then copy, append or zap it, reading the results through blob and
// memo. Both helpers work on the table that is current, so a test must open or select the right
// one first. memo also moves to its record, whereas blob reads the record the table is already on.
class MemoCopyTest : public MemoTest {
 protected:
  void SetUp() override {
    MemoTest::SetUp();
    // Installed after the base set-up and before a test makes its first table.
    memo::install_memo_maintenance();
  }

  // Record 1 a text, 2 a binary object, 3 deleted with a text, 4 a text of 1000 bytes.
  void fill_source() {
    open_memo_table(4, "source");
    go(1);
    ASSERT_EQ(KDREPLMEMO("NOTES", "first memo"), -1);
    go(2);
    const HGLOBAL block = GlobalAlloc(GHND, 600);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    // The pattern wraps at 256: byte 86 is 258 and is stored as 2.
    for (int i = 0; i < 600; ++i) bytes[i] = static_cast<uint8_t>(i * 3);
    GlobalUnlock(block);
    ASSERT_EQ(KDBLOBWRITE(block, "NOTES"), -1);
    GlobalFree(block);
    go(3);
    ASSERT_EQ(KDREPLMEMO("NOTES", "deleted one"), -1);
    // This only marks the record. Its memo stays in the file, which is what the copy and append
    // tests rely on.
    KDDELETEREC();
    go(4);
    ASSERT_EQ(KDREPLMEMO("NOTES", sample_text(4, 1000).c_str()), -1);
  }

  static std::vector<uint8_t> blob(const char* field) {
    const HGLOBAL block = KDBLOBREAD(field);
    // No object gives an empty vector, so two failed reads would compare equal; callers check the
    // size as well.
    if (!block) return {};
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    std::vector<uint8_t> copy(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return copy;
  }
  static std::string memo(int32_t record) {
    KDGO(record);
    return text(KDMEMOREAD("NOTES", 0));
  }
};

TEST_F(MemoCopyTest, ANewTableWithMemoFieldsGetsAnEmptyMemoFile) {
  // Zeroed, so that the copied names end in zero bytes. The memo field is given in lower case on
  // purpose of the check below: it must still count as a memo field.
  engine::FieldDescriptor fields[2]{};
  std::memcpy(fields[0].name, "NAME", 4);
  fields[0].type = 'C';
  fields[0].length = 10;
  std::memcpy(fields[1].name, "notes", 5);
  fields[1].type = 'm';
  fields[1].length = 4;
  // Success is 0 here, not the -1 of the KD calls.
  ASSERT_EQ(VBCREATE(file("fresh.dbf").c_str(), 2, fields), 0);
  // 0x83 marks a dBASE III table that has a memo file.
  EXPECT_EQ(read_file(file("fresh.dbf"))[0], 0x83);
  const std::vector<uint8_t> memo_file = read_file(file("fresh.dbt"));
  const std::string header = memo::new_memo_header("FRESH");
  EXPECT_EQ(memo_file, std::vector<uint8_t>(header.begin(), header.end()));
  EXPECT_EQ(memo_file.size(), 24u);
}

TEST_F(MemoCopyTest, CopyMovesTextsAndObjectsIntoTheNewMemoFile) {
  fill_source();
  const std::vector<uint8_t> object = [] { KDGO(2); return blob("NOTES"); }();
  ASSERT_EQ(object.size(), 600u);
  const std::string target = file("target.dbf");
  ASSERT_EQ(KDCOPY(target.c_str()), -1);
  EXPECT_TRUE(errors().empty());
  ASSERT_EQ(KDUSEDBF(target.c_str()), 2);
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(memo(1), "first memo");
  KDGO(2);
  EXPECT_EQ(blob("NOTES"), object);
  EXPECT_EQ(memo(3), sample_text(4, 1000));
  // Blocks 1, 2-3 and 4-5: the deleted record's memo stayed behind.
  const std::vector<uint8_t> bytes = read_file(file("target.dbt"));
  EXPECT_EQ(bytes[0], 6);
  // Built under a working name, the memo file's header names the table it belongs to, and
  // nothing of the working files is left.
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), std::string("TARGET\0\0", 8));
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    EXPECT_EQ(entry.path().string().find('$'), std::string::npos) << entry.path();
  }
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("deleted"), std::end("deleted") - 1),
            bytes.end());
  KDCLOSE();
  const std::string script =
      "import sys, dbfread\nprint([r['NOTES'][:10] for r in dbfread.DBF(sys.argv[1])])\n";
  EXPECT_EQ(python_output(folder_.path().string(), script, target),
            "['first memo', 'BIT*MAP\\x00', 'R004:abcde']\n");
}

TEST_F(MemoCopyTest, AppendFromMovesMemosBehindTheTargetsOwn) {
  fill_source();
  KDCLOSE();
  open_memo_table(1, "target");
  go(1);
  ASSERT_EQ(KDREPLMEMO("NOTES", "target's own"), -1);
  // Unlike the copy, the append takes the deleted record too: 1 + 4 records make 5, and source
  // record n becomes record n + 1.
  ASSERT_EQ(KDAPPENDFROM(file("source.dbf").c_str()), -1);
  EXPECT_EQ(KDNUMRECS(), 5);
  EXPECT_EQ(memo(1), "target's own");
  EXPECT_EQ(memo(2), "first memo");
  EXPECT_EQ(memo(4), "deleted one");
  EXPECT_EQ(memo(5), sample_text(4, 1000));
  KDGO(3);
  EXPECT_EQ(blob("NOTES").size(), 600u);
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoCopyTest, ZapLeavesAnEmptyMemoFile) {
  fill_source();
  ASSERT_EQ(KDZAP(), -1);
  EXPECT_EQ(KDNUMRECS(), 0);
  EXPECT_EQ(memo_bytes().size(), 24u);
  EXPECT_EQ(KDAPPENDBLANK(), -1);
  EXPECT_EQ(KDREPLMEMO("NOTES", "again"), -1);
  EXPECT_EQ(memo(1), "again");
  // The new text went into block 1, so the blocks used before the zap are no longer counted.
  EXPECT_EQ(next_free(), 2u);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing

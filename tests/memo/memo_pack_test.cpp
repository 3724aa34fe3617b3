// Pack and the memo file: live memos move to new blocks in record order through name.$$$;
// without room on the disk, or when the copy fails, the old memo file stays as it was.
#include <sys/resource.h>

#include <csignal>

#include "tests/engine/child_process.h"
#include "engine/maintenance_hooks.h"
#include "engine/pack.h"
#include "memo/memo_maintenance.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

int64_t g_free_space = 0;

// Packs the table in a child process after `prepare` ran there: the child's exit code (0 packed,
// -1 killed).
int pack_in_child(const std::string& table, void (*prepare)()) {
  ChildProcess child([&](const ChildSide&) {
    prepare();
    memo::install_memo_maintenance();
    KDSETMETERS(0);
    if (KDUSEDBF(table.c_str()) != 1) return 1;
    return KDPACK(0) == -1 ? 0 : 2;
  });
  return child.finish();
}

class MemoPackTest : public MemoTest {
 protected:
  void SetUp() override {
    MemoTest::SetUp();
    memo::install_memo_maintenance();
    KDSETMETERS(0);
  }
  void TearDown() override {
    engine::set_free_space_query(nullptr);
    engine::set_pack_step_hook(nullptr);
    MemoTest::TearDown();
  }

  // Six records whose memos are written last first (so they lie in the file in reverse order),
  // memo n being sample_text(n, 100 n); record 3 and 5 deleted, record 4 a binary object.
  void fill() {
    open_memo_table(6);
    for (int n = 6; n >= 1; --n) {
      go(n);
      if (n == 4) {
        const HGLOBAL block = GlobalAlloc(GHND, 700);
        auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
        for (int i = 0; i < 700; ++i) bytes[i] = static_cast<uint8_t>(i);
        GlobalUnlock(block);
        ASSERT_EQ(KDBLOBWRITE(block, "NOTES"), -1);
        GlobalFree(block);
      } else {
        ASSERT_EQ(KDREPLMEMO("NOTES", sample_text(n, 100u * n).c_str()), -1);
      }
    }
    for (const int n : {3, 5}) {
      go(n);
      KDDELETEREC();
    }
  }

  // Kept records 1, 2, 4, 6 hold their memos.
  void expect_memos_intact() {
    ASSERT_EQ(KDNUMRECS(), 4);
    const int kept[] = {1, 2, 4, 6};
    for (int i = 0; i < 4; ++i) {
      KDGO(i + 1);
      if (kept[i] == 4) {
        EXPECT_EQ(KDISPICTURE("NOTES"), -1);
        const HGLOBAL block = KDBLOBREAD("NOTES");
        ASSERT_NE(block, 0);
        EXPECT_EQ(GlobalSize(block), 700u);
        EXPECT_EQ(static_cast<const uint8_t*>(GlobalLock(block))[699], static_cast<uint8_t>(699));
        GlobalUnlock(block);
        GlobalFree(block);
      } else {
        EXPECT_EQ(text(KDMEMOREAD("NOTES", 0)), sample_text(kept[i], 100u * kept[i])) << kept[i];
      }
    }
  }
};

TEST_F(MemoPackTest, KeptMemosAreRenumberedInRecordOrder) {
  fill();
  EXPECT_EQ(KDPACK(0), -1);
  expect_memos_intact();
  // 100 bytes: block 1; 200: 2; the object (715 bytes): 3-4; 600: 5-6.
  EXPECT_EQ(stored_reference(1), "         1");
  EXPECT_EQ(stored_reference(2), "         2");
  EXPECT_EQ(stored_reference(3), "         3");
  EXPECT_EQ(stored_reference(4), "         5");
  EXPECT_EQ(next_free(), 7u);
  EXPECT_EQ(memo_bytes().size(), 5u * 512 + 600 + 2);  // the text and two 0x1A
  EXPECT_FALSE(std::filesystem::exists(file("notes.$$$")));
  EXPECT_TRUE(errors().empty());
  KDCLOSE();
  const std::string script =
      "import sys, dbf\nt = dbf.Table(sys.argv[1], codepage='cp437'); t.open()\n"
      "print([len(r.notes) for i, r in enumerate(t) if i != 2])\n";
  EXPECT_EQ(python_output(folder_.path().string(), script, table_), "[100, 200, 600]\n");
}

TEST_F(MemoPackTest, AllDeletedLeavesAnEmptyMemoFile) {
  fill();
  for (int n = 1; n <= 6; ++n) {
    go(n);
    KDDELETEREC();
  }
  EXPECT_EQ(KDPACK(0), -1);
  EXPECT_EQ(KDNUMRECS(), 0);
  EXPECT_EQ(memo_bytes().size(), 24u);
}

TEST_F(MemoPackTest, AMemoFileLargerThanTheFreeSpaceStaysAsItWas) {
  fill();
  const std::vector<uint8_t> before = memo_bytes();
  g_free_space = static_cast<int64_t>(before.size());  // not smaller than the free space
  engine::set_free_space_query([](const std::string&) { return g_free_space; });
  EXPECT_EQ(KDPACK(0), -1);
  EXPECT_EQ(memo_bytes(), before);
  expect_memos_intact();
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoPackTest, AFullDiskLeavesTheOldMemoFileAndItsReferences) {
  fill();
  KDCLOSE();
  const std::vector<uint8_t> before = memo_bytes();
  // Files may not grow past 1500 bytes: the new memo file cannot be written whole.
  const int packed = pack_in_child(table_, [] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1500, 1500};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(packed, 0);  // the records were packed
  EXPECT_EQ(memo_bytes(), before);
  ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  expect_memos_intact();
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoPackTest, AKilledMemoRebuildLeavesTheOldMemoFileInUse) {
  fill();
  KDCLOSE();
  const std::vector<uint8_t> before = memo_bytes();
  const int packed = pack_in_child(table_, [] {
    engine::set_pack_step_hook([](int step) {
      static int copied = 0;
      if (step == engine::kPackMemoCopied && ++copied == 2) std::raise(SIGKILL);
    });
  });
  EXPECT_EQ(packed, -1);
  EXPECT_EQ(memo_bytes(), before);
  ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  expect_memos_intact();
  // The next pack finishes the work, over the left-behind name.$$$.
  EXPECT_EQ(KDPACK(0), -1);
  expect_memos_intact();
  EXPECT_EQ(next_free(), 7u);
}

}  // namespace
}  // namespace kordin::testing

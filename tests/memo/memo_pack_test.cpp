// Pack and the memo file: live memos move to new blocks in record order through name.$$$;
// without room on the disk the old memo file stays; a failure or a kill before the switch
// leaves both files as they were, one after it is finished by the next open.
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "engine/crash_points.h"
#include "tests/engine/child_process.h"
#include "tests/engine/lock_refusals.h"
#include "engine/maintenance_hooks.h"
#include "engine/pack.h"
#include "memo/memo_maintenance.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

int64_t g_free_space = 0;

// Packs the table in a child process after `prepare` ran there: how the child ended ("exited
// with 0" packed, 2 the pack failed, or the signal that killed it).
std::string pack_in_child(const std::string& table, void (*prepare)()) {
  ChildProcess child([&](const ChildSide&) {
    prepare();
    memo::install_memo_maintenance();
    KDSETMETERS(0);
    if (KDUSEDBF(table.c_str()) <= 0) return 1;
    return KDPACK(0) == -1 ? 0 : 2;
  });
  (void)child.finish();
  return child.how_it_ended();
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
    engine::set_crash_point_hook(nullptr);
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
  EXPECT_FALSE(has_file("notes.$$$"));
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

TEST_F(MemoPackTest, AFullDiskChangesNeitherFile) {
  fill();
  KDCLOSE();
  const std::vector<uint8_t> table_before = read_file(table_);
  const std::vector<uint8_t> memo_before = memo_bytes();
  // Files may not grow past 1500 bytes: the new memo file cannot be written whole.
  const std::string packed = pack_in_child(table_, [] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1500, 1500};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(packed, "exited with 2");  // the pack failed
  EXPECT_EQ(read_file(table_), table_before);
  EXPECT_EQ(memo_bytes(), memo_before);
  EXPECT_FALSE(has_file("notes.$$$"));
  ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  EXPECT_EQ(KDPACK(0), -1);
  expect_memos_intact();
  EXPECT_TRUE(errors().empty());
}

// A child packs the table and is killed the `times`th time it passes `point`.
void kill_pack_at(const std::string& table, engine::CrashPoint point, int times) {
  static engine::CrashPoint wanted;
  static int remaining;
  wanted = point;
  remaining = times;
  const std::string packed = pack_in_child(table, [] {
    engine::set_crash_point_hook([](engine::CrashPoint p) {
      if (p == wanted && --remaining == 0) std::raise(SIGKILL);
    });
  });
  EXPECT_EQ(packed, killed_end());
}

TEST_F(MemoPackTest, AKilledPackLeavesBothFilesOrTheNextOpenFinishesIt) {
  using engine::CrashPoint;
  struct Case {
    CrashPoint point;
    int times;
    bool packed;
  };
  for (const Case& c : {Case{CrashPoint::kPackMemoCopied, 2, false},
                        Case{CrashPoint::kPackRecordsCopied, 1, false},
                        Case{CrashPoint::kPackCommitted, 1, true},
                        Case{CrashPoint::kPackRecordsPlaced, 1, true},
                        Case{CrashPoint::kPackTableCut, 1, true},
                        Case{CrashPoint::kPackMemoSwitched, 1, true}}) {
    SCOPED_TRACE(static_cast<int>(c.point));
    fill();
    KDCLOSE();
    const std::vector<uint8_t> table_before = read_file(table_);
    const std::vector<uint8_t> memo_before = memo_bytes();
    kill_pack_at(table_, c.point, c.times);
    ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
    if (c.packed) {
      expect_memos_intact();
      EXPECT_EQ(next_free(), 7u);
    } else {
      EXPECT_EQ(read_file(table_), table_before);
      EXPECT_EQ(memo_bytes(), memo_before);
    }
    for (const char* left : {"notes.$$R", "notes.$$P", "notes.$$$"}) {
      EXPECT_FALSE(has_file(left)) << left;
    }
    // The next pack works from whatever the open left.
    EXPECT_EQ(KDPACK(0), -1);
    expect_memos_intact();
    EXPECT_TRUE(errors().empty());
    KDCLOSEALL();
  }
}

TEST_F(MemoPackTest, AProgramThatHasTheMemoFileOpenReadsTheNewMemosAfterAnotherPacks) {
  fill();
  go(1);
  ASSERT_EQ(text(KDMEMOREAD("NOTES", 0)), sample_text(1, 100));  // our memo file is open
  KDUNLOCK();
  EXPECT_EQ(pack_in_child(table_, [] {}), "exited with 0");
  expect_memos_intact();
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoPackTest, AnOpenWhileAnotherProgramSwitchesTheFilesWaitsForIt) {
  fill();
  KDCLOSE();
  ChildProcess packer([&](const ChildSide& side) {
    // Stops half way through putting the new records in place.
    pause_at(engine::CrashPoint::kPackRecordsPlaced, side);
    memo::install_memo_maintenance();
    KDSETMETERS(0);
    if (KDUSEDBF(table_.c_str()) <= 0) return 1;
    return KDPACK(0) == -1 ? 0 : 2;
  });
  ASSERT_TRUE(packer.wait_ready());
  KDLOCKRETRY(0, 5);
  KDSETLOCKS(0);  // reads take no lock: only the open waits
  LockRefusals refusals;
  std::chrono::steady_clock::time_point let_go{};
  std::thread later([&] {
    if (refusals.wait_for_refusal()) let_go = std::chrono::steady_clock::now();
    packer.release();
  });
  const int16_t opened = KDUSEDBF(table_.c_str());
  const auto returned = std::chrono::steady_clock::now();
  if (opened == 1) expect_memos_intact();  // what the open found when it returned
  later.join();
  EXPECT_EQ(opened, 1);
  EXPECT_NE(let_go, std::chrono::steady_clock::time_point{}) << "the open never met the pack's lock";
  EXPECT_GE(returned, let_go) << "the open returned before the pack let the table go";
  EXPECT_EQ(packer.finish(), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoPackTest, AReadOnlyOpenFinishesAKilledPackToo) {
  fill();
  KDCLOSE();
  kill_pack_at(table_, engine::CrashPoint::kPackRecordsPlaced, 1);
  ASSERT_EQ(KDUSEDBFRO(table_.c_str()), 1) << ::testing::PrintToString(errors());
  expect_memos_intact();
  EXPECT_FALSE(has_file("notes.$$P"));
  EXPECT_TRUE(errors().empty());
}

TEST_F(MemoPackTest, APackThatCannotBeFinishedKeepsTheTableClosed) {
  fill();
  KDCLOSE();
  const std::vector<uint8_t> table_before = read_file(table_);
  kill_pack_at(table_, engine::CrashPoint::kPackCommitted, 1);
  std::filesystem::resize_file(found_file("notes.$$R"), 10);  // damaged behind our back
  EXPECT_EQ(KDUSEDBF(table_.c_str()), 0);
  const std::vector<int> reported = errors();
  ASSERT_FALSE(reported.empty()) << "the open failed without a word";
  EXPECT_EQ(reported.front(), 640);
  EXPECT_EQ(read_file(table_), table_before);
  EXPECT_TRUE(has_file("notes.$$P")) << "the next open tries again";
}

// What a pack must find before it changes a byte: a memo file that opens and reads whole.
TEST_F(MemoPackTest, AMemoFileThatCannotBeReadStopsThePackBeforeTheTableChanges) {
  struct Case {
    const char* what;
    void (*damage)(const std::string& memo);
    int error;
  };
  const Case cases[] = {
      {"missing", [](const std::string& memo) { std::filesystem::remove(memo); }, 620},
      {"empty", [](const std::string& memo) { std::filesystem::resize_file(memo, 0); }, 640},
      {"cut", [](const std::string& memo) { std::filesystem::resize_file(memo, 1200); }, 640},
      {"a folder",
       [](const std::string& memo) {
         std::filesystem::remove(memo);
         std::filesystem::create_directory(memo);
       },
       620},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill();
    KDCLOSE();
    c.damage(memo_);
    const std::vector<uint8_t> table_before = read_file(table_);
    const bool memo_is_file = std::filesystem::is_regular_file(memo_);
    const std::vector<uint8_t> memo_before = memo_is_file ? memo_bytes() : std::vector<uint8_t>();
    ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
    EXPECT_EQ(KDPACK(0), 0);
    const std::vector<int> reported = errors();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), c.error);
    EXPECT_EQ(reported.back(), 1602);
    EXPECT_EQ(KDNUMRECS(), 6);
    KDCLOSEALL();
    EXPECT_EQ(read_file(table_), table_before);
    if (memo_is_file) {
      EXPECT_EQ(memo_bytes(), memo_before);
    }
    for (const char* left : {"notes.$$R", "notes.$$P", "notes.$$$"}) {
      EXPECT_FALSE(has_file(left)) << left;
    }
    std::filesystem::remove_all(memo_);
    errors();
  }
}

// A new file that cannot be made (a folder holds its name) stops a pack or a zap before the
// table or the memo file changes.
TEST_F(MemoPackTest, ANewFileThatCannotBeMadeStopsPackAndZapBeforeAnythingChanges) {
  for (const char* blocker : {"notes.$$$", "notes.$$R", "notes.$$P"}) {
    for (const bool zap : {false, true}) {
      SCOPED_TRACE(std::string(blocker) + (zap ? " zap" : " pack"));
      fill();
      KDCLOSE();
      std::filesystem::create_directory(file(blocker));
      const std::vector<uint8_t> table_before = read_file(table_);
      const std::vector<uint8_t> memo_before = memo_bytes();
      ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
      EXPECT_EQ(zap ? KDZAP() : KDPACK(0), 0);
      const std::vector<int> reported = errors();
      ASSERT_FALSE(reported.empty());
      EXPECT_EQ(reported.front(), 600);
      KDCLOSEALL();
      EXPECT_EQ(read_file(table_), table_before);
      EXPECT_EQ(memo_bytes(), memo_before);
      std::filesystem::remove(file(blocker));
      errors();
    }
  }
}

}  // namespace
}  // namespace kordin::testing

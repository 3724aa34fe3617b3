// Pack: deleted records leave, the rest keep their order, the file is cut and the indexes are
// rebuilt; a process killed part-way leaves the table as it was, or the next open finishes the
// pack.
#include <csignal>
#include <filesystem>
#include <set>

#include "engine/crash_points.h"
#include "tests/engine/child_process.h"
#include "engine/maintenance_hooks.h"
#include "engine/pack.h"
#include "engine/seams.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/temp_folder.h"

namespace kordin::testing {
namespace {

// Counts the calls of the reindex hook. It is global because the hook is a plain function that
// cannot carry state of its own.
int g_reindexed = 0;
int count_reindex(engine::WorkArea&) { return ++g_reindexed, 0; }

// Replaces the index rebuild with a counter, so the tests can tell that a pack asked for it
// without having any index files.
class PackTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    KDSETMETERS(0);
    g_reindexed = 0;
    engine::set_reindex_hook(count_reindex);
  }
  // The hooks outlive a test, so both are cleared here, including a crash point hook that a test
  // may have set.
  void TearDown() override {
    engine::set_reindex_hook(nullptr);
    engine::set_crash_point_hook(nullptr);
    EngineTest::TearDown();
  }

  // NAME C`width`: "N001" ... with the records whose number `deleted` picks marked deleted.
  std::string table(int count, bool (*deleted)(int), int width = 8) {
    DbfBuilder builder({{"NAME", 'C', width}});
    for (int i = 1; i <= count; ++i) {
      // Room for N, three digits and the terminating zero; numbers up to 999 give names of equal
      // length.
      char name[8];
      std::snprintf(name, sizeof name, "N%03d", i);
      builder.record({name}, deleted(i));
    }
    path_ = file("pack.dbf");
    builder.write(path_);
    return path_;
  }

  // Walks the current table in natural order and leaves it at the end position. An empty table
  // gives an empty list, since KDEOF already holds after KDTOP.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (KDTOP(); !KDEOF(); KDSKIP(1)) out.push_back(text(KDFIELDTRIM("NAME")));
    return out;
  }

  std::string path_;
};

bool none(int) { return false; }
bool every(int) { return true; }
bool odd(int i) { return i % 2 == 1; }

// Even with nothing to remove the indexes are rebuilt once, while the table's bytes must not
// change at all.
TEST_F(PackTest, NothingDeletedLeavesTheFileAsItWasAndRebuildsTheIndexes) {
  const std::vector<uint8_t> before = read_file(table(5, none));
  ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
  EXPECT_EQ(KDPACK(0), -1);
  EXPECT_EQ(read_file(path_), before);
  EXPECT_EQ(g_reindexed, 1);
  EXPECT_EQ(KDRECNO(), 1);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PackTest, DeletedRecordsLeaveAndTheRestKeepTheirOrder) {
  table(9, odd);
  ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
  EXPECT_EQ(KDPACK(0), -1);
  EXPECT_EQ(names(), (std::vector<std::string>{"N002", "N004", "N006", "N008"}));
  const std::vector<uint8_t> bytes = read_file(path_);
  // Two 32-byte header blocks and a terminator, four records of 1 + 8 bytes and the end mark: 64 +
  // 1 + 36 + 1 = 102. A file that was not cut would still have its old length.
  EXPECT_EQ(bytes.size(), 32u * 2 + 1 + 4 * 9 + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
  // The table is closed before the Python readers open the same file.
  KDCLOSE();
  const std::string script =
      "import sys, dbfread, dbf\nprint([r['NAME'] for r in dbfread.DBF(sys.argv[1])])\n"
      "t = dbf.Table(sys.argv[1]); t.open(); print(len(t))\n";
  EXPECT_EQ(python_output(folder_.path().string(), script, path_),
            "['N002', 'N004', 'N006', 'N008']\n4\n");
}

TEST_F(PackTest, AllDeletedLeavesAnEmptyTable) {
  table(4, every);
  ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
  EXPECT_EQ(KDPACK(0), -1);
  EXPECT_EQ(KDNUMRECS(), 0);
  EXPECT_EQ(KDEOF(), -1);
  // Only the header and the end mark remain: 64 + 1 + 1 = 66 bytes.
  EXPECT_EQ(read_file(path_).size(), 32u * 2 + 1 + 1);
}

TEST_F(PackTest, WorksInPiecesOfTwoRecordsWithoutAPool) {
  ASSERT_EQ(KDMEMREALLOC(16, 24, 0), -1);
  // Counted in pairs from record 1, this pattern has pairs that keep their first record, their
  // second, and both, and a lone last record that goes. Survivors therefore have to close up
  // across the borders between pieces.
  table(7, [](int i) { return i == 2 || i == 3 || i == 7; });
  ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
  EXPECT_EQ(KDPACK(0), -1);
  EXPECT_EQ(names(), (std::vector<std::string>{"N001", "N004", "N005", "N006"}));
}

TEST_F(PackTest, RunsInsideItsProgressDialogWithMetersOn) {
  table(6, odd);
  ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
  KDSETMETERS(1);
  EXPECT_EQ(KDPACK(0), -1);
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_TRUE(errors().empty());
}

TEST_F(PackTest, RefusalsAndABusyTable) {
  table(4, odd);
  EXPECT_EQ(KDPACK(0), 0);
  EXPECT_EQ(errors(), std::vector<int>{1409});
  ASSERT_EQ(KDUSEDBFRO(path_.c_str()), 1);
  EXPECT_EQ(KDPACK(0), 0);
  EXPECT_TRUE(errors().empty());
  KDCLOSE();
  ChildProcess holder([&](const ChildSide& side) {
    if (KDUSEDBF(path_.c_str()) != 1 || KDGO(2) != -1) return 1;
    side.ready();
    side.wait_release();
    return 0;
  });
  ASSERT_TRUE(holder.wait_ready());
  ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
  KDLOCKRETRY(1, 0);
  RetryScript script({1, 0});
  EXPECT_EQ(KDPACK(0), 0);
  EXPECT_EQ(script.asked(), (std::vector<int>{2909, 2909}));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(KDNUMRECS(), 4);
  EXPECT_EQ(holder.finish(), 0);
}

enum class Removal { kPack, kRange, kZap };

// A child removes records (pack, the range 1-100, zap) from a table of records that need many
// chunks and is killed the `times`th time it passes `point`.
void kill_removal_at(const std::string& path, Removal removal, engine::CrashPoint point, int times) {
  static engine::CrashPoint wanted;
  static int remaining;
  wanted = point;
  remaining = times;
  ChildProcess child([&](const ChildSide&) {
    engine::set_crash_point_hook([](engine::CrashPoint p) {
      if (p == wanted && --remaining == 0) std::raise(SIGKILL);
    });
    KDSETMETERS(0);
    if (KDUSEDBF(path.c_str()) != 1) return 1;
    if (removal == Removal::kPack) KDPACK(0);
    if (removal == Removal::kRange) KDDELETERANGE(1, 100);
    if (removal == Removal::kZap) KDZAP();
    return 2;
  });
  (void)child.finish();
  EXPECT_TRUE(child.killed_by(SIGKILL)) << "the child " << child.how_it_ended();
}

TEST_F(PackTest, AKilledRemovalLeavesTheTableAsItWasOrIsFinishedByTheNextOpen) {
  using engine::CrashPoint;
  struct Case {
    Removal removal;
    CrashPoint point;
    int times;
    bool finished;  // what the next open finds
  };
  // The commit is the dividing line. Killed while records are being copied, the table must come
  // back untouched; killed at the commit or later, the next open must complete the removal.
  for (const Case& c : {Case{Removal::kPack, CrashPoint::kPackRecordsCopied, 1, false},
                        Case{Removal::kPack, CrashPoint::kPackRecordsCopied, 3, false},
                        Case{Removal::kPack, CrashPoint::kPackCommitted, 1, true},
                        Case{Removal::kPack, CrashPoint::kPackRecordsPlaced, 2, true},
                        Case{Removal::kPack, CrashPoint::kPackTableCut, 1, true},
                        Case{Removal::kRange, CrashPoint::kPackRecordsCopied, 2, false},
                        Case{Removal::kRange, CrashPoint::kPackRecordsPlaced, 1, true},
                        Case{Removal::kZap, CrashPoint::kPackCommitted, 1, true}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.removal)) + " at " +
                 std::to_string(static_cast<int>(c.point)) + " x" + std::to_string(c.times));
    // 300 records of 1001 bytes: a chunk of the 64 KB pool holds 64 of them.
    const std::vector<uint8_t> before = read_file(table(300, [](int i) { return i % 3 == 0; }, 1000));
    kill_removal_at(path_, c.removal, c.point, c.times);
    // This open does the recovery, so everything checked below is the state it leaves behind.
    ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
    std::vector<std::string> expected;
    for (int i = 1; i <= 300; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "N%03d", i);
      const bool removed = c.removal == Removal::kPack ? i % 3 == 0
                           : c.removal == Removal::kRange ? i <= 100
                                                          : true;
      // An unfinished removal expects all 300 names. A finished one expects 200 after the pack,
      // 200 after the range (N101 to N300) and none after the zap.
      if (!c.finished || !removed) expected.push_back(name);
    }
    EXPECT_EQ(names(), expected);
    if (!c.finished) {
      EXPECT_EQ(read_file(path_), before);
    }
    // The work files must be gone after the open in both outcomes, whether the removal was dropped
    // or completed.
    for (const char* left : {"pack.$$R", "pack.$$P", "pack.$$$"}) {
      EXPECT_FALSE(has_file(left)) << left;
    }
    // Closed before the next case writes pack.dbf afresh under the same name.
    KDCLOSE();
    EXPECT_TRUE(errors().empty());
  }
}

// A marker is one the engine made: a link planted at its name, even to a whole marker of this
// very table, is no marker. The pack is undone, the link removed and its target left alone.
TEST_F(PackTest, ALinkAtTheMarkersNameIsNoMarker) {
  const std::vector<uint8_t> before = read_file(table(300, [](int i) { return i % 3 == 0; }, 1000));
  kill_removal_at(path_, Removal::kPack, engine::CrashPoint::kPackCommitted, 1);
  TempFolder elsewhere;
  const std::string marker = found_file("pack.$$P"), kept = elsewhere.file("marker");
  ASSERT_FALSE(marker.empty());
  std::filesystem::rename(marker, kept);
  std::filesystem::create_symlink(kept, marker);
  const std::vector<uint8_t> marker_bytes = read_file(kept);

  ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 300);
  EXPECT_EQ(read_file(path_), before);  // the close then stamps the date
  KDCLOSE();
  EXPECT_EQ(read_file(kept), marker_bytes);
  for (const char* left : {"pack.$$R", "pack.$$P", "pack.$$$"}) {
    EXPECT_FALSE(has_file(left)) << left;
  }
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing

// Locks between two work areas of one process on the same file (they conflict like two
// programs), the lock settings, the retry question, and a file system without locking.
#include "tests/engine/child_process.h"
#include "engine/error_numbers.h"
#include "engine/locks.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

using engine::kErrFileLock;
using kernel::LockResult;

// A byte-range service that answers every request alike.
template <LockResult kAnswer>
LockResult answer(HFILE, uint64_t, uint64_t) {
  return kAnswer;
}
template <LockResult kAnswer>
constexpr engine::ByteLockLayer kAnswering{answer<kAnswer>, answer<kAnswer>, answer<kAnswer>};

// Area 1 and area 2 hold the same ten-record table.
class LocksTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DbfBuilder builder({{"NAME", 'C', 4}});
    for (int i = 1; i <= 10; ++i) builder.record({"R" + std::to_string(i)});
    path_ = file("ten.dbf");
    builder.write(path_);
    ASSERT_EQ(KDUSEDBF(path_.c_str()), 1);
    ASSERT_EQ(KDUSEDBFAGAIN(path_.c_str()), 2);
    KDLOCKRETRY(1, 0);  // no waiting: the holder is this very process
    KDSELECTDBF(1);
  }
  void TearDown() override {
    engine::set_byte_lock_layer(nullptr);
    EngineTest::TearDown();
  }
  // Whether area 2 sees record n locked.
  int16_t locked_for_area_2(int32_t n) {
    const int16_t mode = engine::engine().lock_mode;
    KDSELECTDBF(2);
    KDSETLOCKS(0);
    KDGO(n);
    const int16_t locked = KDISRECLOCKED();
    KDSETLOCKS(mode == 1);
    KDSELECTDBF(1);
    return locked;
  }
  std::string path_;
};

TEST_F(LocksTest, LockingRecord6ReleasesRecord5) {
  KDSETLOCKS(0);
  ASSERT_EQ(KDGO(5), -1);
  ASSERT_EQ(KDLOCKRECORD(), -1);
  EXPECT_EQ(locked_for_area_2(5), -1);
  ASSERT_EQ(KDGO(6), -1);
  ASSERT_EQ(KDLOCKRECORD(), -1);
  EXPECT_EQ(locked_for_area_2(5), 0);
  EXPECT_EQ(locked_for_area_2(6), -1);
  EXPECT_EQ(KDISRECLOCKED(), -1) << "our own lock counts";
  EXPECT_EQ(KDUNLOCK(), -1);
  EXPECT_EQ(locked_for_area_2(6), 0);
}

// Every read of lock mode 1 moves the lock to its record: the record left behind is free, and
// its changes were written before its lock went.
TEST_F(LocksTest, MovingTheRecordLockHoldsOnlyTheNewRecord) {
  KDSETLOCKS(1);
  ASSERT_EQ(KDGO(3), -1);
  KDREPLSTRING("NAME", "Wrt");
  for (int32_t n = 4; n <= 6; ++n) {
    ASSERT_EQ(KDSKIP(1), -1);
    ASSERT_EQ(KDRECNO(), n);
    EXPECT_EQ(locked_for_area_2(n - 1), 0) << n;
    EXPECT_EQ(locked_for_area_2(n), -1) << n;
  }
  KDSELECTDBF(2);
  ASSERT_EQ(KDGO(3), -1);
  EXPECT_EQ(text(KDFIELD("NAME")), "Wrt ");
  EXPECT_TRUE(errors().empty());
}

// A busy record is waited for holding no record lock: the one held goes first, as it must for
// two programs that each want the other's record.
TEST_F(LocksTest, ABusyRecordIsWaitedForWithoutTheOldLock) {
  RetryScript script({1});
  KDSETLOCKS(0);
  KDSELECTDBF(2);
  ASSERT_EQ(KDGO(6), -1);
  ASSERT_EQ(KDLOCKRECORD(), -1);
  KDSELECTDBF(1);
  ASSERT_EQ(KDGO(5), -1);
  ASSERT_EQ(KDLOCKRECORD(), -1);
  ASSERT_EQ(KDGO(6), -1);
  int16_t five_locked_meanwhile = 1;
  script.on_question([&five_locked_meanwhile] {
    KDSELECTDBF(2);
    ASSERT_EQ(KDGO(5), -1);
    five_locked_meanwhile = KDISRECLOCKED();
    KDUNLOCK();  // record 6 for area 1's second try
    KDSELECTDBF(1);
  });
  EXPECT_EQ(KDLOCKRECORD(), -1);
  EXPECT_EQ(script.asked(), std::vector<int>{2908});
  EXPECT_EQ(five_locked_meanwhile, 0);
  EXPECT_EQ(locked_for_area_2(5), 0);
  EXPECT_EQ(locked_for_area_2(6), -1);
  EXPECT_TRUE(errors().empty());
}

TEST_F(LocksTest, LockRetryAndSetLocks) {
  EXPECT_EQ(KDLOCKRETRY(0, -1), 0) << "the previous retry time";
  EXPECT_EQ(engine::engine().retry_prompt, 0);
  EXPECT_EQ(engine::engine().lock_retry_time, 0);
  EXPECT_EQ(KDLOCKRETRY(5, 3), 0);
  EXPECT_EQ(engine::engine().retry_prompt, 1);
  EXPECT_EQ(KDLOCKRETRY(1, -1), 3);
  EXPECT_EQ(engine::engine().lock_retry_time, 3);
  EXPECT_EQ(KDSETLOCKS(7), 1);
  EXPECT_EQ(KDSETLOCKS(0), 2);
}

TEST_F(LocksTest, WriteLocksAndKeepsRecord) {
  KDSETLOCKS(0);
  ASSERT_EQ(KDGO(3), -1);
  EXPECT_EQ(locked_for_area_2(3), 0);
  KDREPLSTRING("NAME", "New");
  ASSERT_EQ(KDWRITE(), -1);
  EXPECT_EQ(locked_for_area_2(3), -1);
}

TEST_F(LocksTest, BusyAnswersAskTheirRetryQuestion) {
  RetryScript script;
  KDSETLOCKS(0);
  ASSERT_EQ(KDGO(4), -1);
  ASSERT_EQ(KDLOCKRECORD(), -1);  // area 1 holds record 4
  KDSELECTDBF(2);
  KDSETLOCKS(1);
  EXPECT_EQ(KDGO(4), 0);
  EXPECT_EQ(KDLOCKDBF(), 0);
  KDSETLOCKS(0);
  ASSERT_EQ(KDGO(4), -1);
  EXPECT_EQ(KDLOCKRECORD(), 0);
  KDREPLSTRING("NAME", "Mine");
  EXPECT_EQ(KDWRITE(), 0);
  KDSELECTDBF(1);
  ASSERT_EQ(KDAPPENDBLANK(), -1);  // area 1 keeps the append lock
  KDSELECTDBF(2);
  EXPECT_EQ(KDAPPENDBLANK(), 0);
  EXPECT_EQ(script.asked(), (std::vector<int>{2906, 2907, 2908, 2914, 2900}));
  EXPECT_TRUE(errors().empty()) << "a busy lock is not an error";
}

TEST_F(LocksTest, AYesAnswerRepeatsTheOperation) {
  RetryScript script({1, 0});
  ASSERT_EQ(KDLOCKDBF(), -1);
  KDSELECTDBF(2);
  script.on_question([] {
    KDSELECTDBF(1);
    KDUNLOCK();
    KDSELECTDBF(2);
  });
  EXPECT_EQ(KDLOCKRECORD(), -1);
  EXPECT_EQ(script.asked(), std::vector<int>{2908});
  EXPECT_EQ(KDLOCKED(), -1);
  KDSELECTDBF(1);
  EXPECT_EQ(KDLOCKED(), -1) << "area 2's record lock lies in the whole-file range";
}

TEST_F(LocksTest, PromptOffRecords610) {
  RetryScript script({1});
  ASSERT_EQ(KDLOCKDBF(), -1);
  KDSELECTDBF(2);
  KDLOCKRETRY(0, 0);
  EXPECT_EQ(KDLOCKRECORD(), 0);
  EXPECT_TRUE(script.asked().empty());
  EXPECT_EQ(errors(), std::vector<int>{kErrFileLock});
}

TEST_F(LocksTest, UnattendedQuestionGivesUp) {
  ASSERT_EQ(KDLOCKDBF(), -1);
  KDSELECTDBF(2);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(KDLOCKRECORD(), 0);
  // Nobody can answer the retry dialog here: it says what it asked and gives up.
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Record locked by another user. Retry lock?"), std::string::npos) << said;
  EXPECT_NE(said.find("-> &No"), std::string::npos) << said;
}

TEST_F(LocksTest, LockedLooksAtTheWholeFileRange) {
  KDSETLOCKS(0);
  KDTOP();
  EXPECT_EQ(KDLOCKED(), 0);
  ASSERT_EQ(KDLOCKDBF(), -1);
  EXPECT_EQ(KDLOCKED(), -1);
  KDSELECTDBF(2);
  EXPECT_EQ(KDLOCKED(), -1);
  KDSELECTDBF(1);
  ASSERT_EQ(KDUNLOCK(), -1);
  KDSELECTDBF(2);
  EXPECT_EQ(KDLOCKED(), 0);
  KDSELECTDBF(1);
  ASSERT_EQ(KDCLOSE(), -1);
  KDSELECTDBF(2);
  EXPECT_EQ(KDLOCKDBF(), -1) << "closing released everything";
}

// A file system that cannot lock: every lock succeeds at once, whoever else holds it.
TEST_F(LocksTest, NoLockingMeansEverythingSucceeds) {
  engine::set_byte_lock_layer(&kAnswering<LockResult::not_available>);
  RetryScript script;
  ASSERT_EQ(KDLOCKDBF(), -1);
  KDSELECTDBF(2);
  EXPECT_EQ(KDLOCKDBF(), -1);
  EXPECT_EQ(KDGO(2), -1);
  EXPECT_EQ(KDLOCKRECORD(), -1);
  EXPECT_EQ(KDAPPENDBLANK(), -1);
  KDREPLSTRING("NAME", "Free");
  EXPECT_EQ(KDWRITE(), -1);
  EXPECT_EQ(KDUNLOCK(), -1);
  EXPECT_EQ(KDLOCKED(), 0);
  EXPECT_TRUE(script.asked().empty());
  EXPECT_TRUE(errors().empty());
}

TEST_F(LocksTest, AFailingLockCallReports610) {
  engine::set_byte_lock_layer(&kAnswering<LockResult::error>);
  EXPECT_EQ(KDLOCKRECORD(), 0);
  EXPECT_EQ(errors(), std::vector<int>{kErrFileLock});
  EXPECT_EQ(KDGO(2), 0) << "lock mode 1 locks what it reads";
  EXPECT_EQ(errors(), (std::vector<int>{kErrFileLock, engine::kErrInvalidRecordNumber}));
}

}  // namespace
}  // namespace kordin::testing

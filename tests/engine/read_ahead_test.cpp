// Reading ahead while no record locks are taken must never show a change of this process late,
// and shows other programs' changes once the window is older than its life.
#include <sys/wait.h>
#include <unistd.h>

#include "engine/engine_state.h"
#include "engine/read_stamp.h"
#include "engine/record_io.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

// The clock the read stamps see: it moves only when a test moves it.
int64_t g_now = 1000000;
int64_t test_clock() { return g_now; }

class ReadAheadTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DbfBuilder builder({{"NAME", 'C', 8}});
    for (int i = 1; i <= 100; ++i) builder.record({"R" + std::to_string(i)});
    builder.write(file("t.dbf"));
    KDSETLOCKS(0);
    engine::set_stamp_clock(test_clock);
  }
  void TearDown() override {
    engine::set_stamp_clock(nullptr);
    EngineTest::TearDown();
  }
  static std::string name() { return reinterpret_cast<const char*>(KDFIELDTRIM("NAME")); }
  // Another program (a child process with an engine of its own) writes record 50's name.
  bool another_program_names_record_50(const char* text) {
    const pid_t child = fork();
    if (child == 0) {
      engine::reset_engine_for_tests();
      KDSETERRORMETHOD(1);
      KDUSEDBF(file("t").c_str());
      KDGO(50);
      KDREPLSTRING("NAME", text);
      _exit(KDWRITE() == -1 ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
};

TEST_F(ReadAheadTest, AnotherWorkAreasWriteShowsAtOnce) {
  const int16_t reader = KDUSEDBF(file("t").c_str());
  const int16_t writer = KDUSEDBFAGAIN(file("t").c_str());
  KDSELECTDBF(reader);
  KDGO(1);
  EXPECT_EQ(name(), "R1");
  KDSELECTDBF(writer);
  KDGO(2);
  KDREPLSTRING("NAME", "CHANGED");
  ASSERT_EQ(KDWRITE(), -1);
  KDSELECTDBF(reader);
  KDSKIP(1);
  EXPECT_EQ(name(), "CHANGED");
}

TEST_F(ReadAheadTest, AnotherProgramsWriteShowsOnceTheWindowIsOld) {
  ASSERT_NE(KDUSEDBF(file("t").c_str()), 0);
  KDGO(1);
  ASSERT_TRUE(another_program_names_record_50("OTHER"));
  KDGO(50);
  EXPECT_EQ(name(), "R50") << "read a moment ago: the copy serves";
  g_now += 50000;
  KDGO(50);
  EXPECT_EQ(name(), "OTHER") << "the copy is 50 ms old";
}

// A walk's step and a kept copy (a browse's rows) follow the same rule as a read.
TEST_F(ReadAheadTest, AStepAndAKeptRecordShowAnotherProgramsWriteOnceOld) {
  ASSERT_NE(KDUSEDBF(file("t").c_str()), 0);
  KDGO(50);
  engine::KeptRecord kept;
  engine::keep_current_record(*engine::current_work_area(), kept);
  KDGO(49);
  ASSERT_TRUE(another_program_names_record_50("OTHER"));
  engine::WorkArea& area = *engine::current_work_area();
  KDSKIP(1);
  EXPECT_EQ(name(), "R50") << "read a moment ago: the window serves the step";
  KDGO(1);
  ASSERT_TRUE(engine::go_to_kept_record(area, kept));
  EXPECT_EQ(KDRECNO(), 50);
  EXPECT_EQ(name(), "R50");
  g_now += 50000;
  KDGO(1);
  EXPECT_FALSE(engine::go_to_kept_record(area, kept)) << "the copy is 50 ms old";
  EXPECT_EQ(KDRECNO(), 1);
  KDGO(49);
  KDSKIP(1);
  EXPECT_EQ(name(), "OTHER") << "the window is read again";
}

TEST_F(ReadAheadTest, WalksBothWaysAndSeesAppends) {
  ASSERT_NE(KDUSEDBF(file("t").c_str()), 0);
  int forwards = 0;
  for (KDTOP(); !KDEOF(); KDSKIP(1)) ++forwards;
  EXPECT_EQ(forwards, 100);
  int backwards = 0;
  for (KDBOTTOM(); !KDBOF(); KDSKIP(-1)) {
    EXPECT_EQ(name(), "R" + std::to_string(100 - backwards));
    ++backwards;
  }
  EXPECT_EQ(backwards, 100);
  KDBOTTOM();
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  KDREPLSTRING("NAME", "NEW");
  KDWRITE();
  KDGO(100);
  KDSKIP(1);
  EXPECT_EQ(name(), "NEW");
  EXPECT_EQ(KDRECNO(), 101);
}

}  // namespace
}  // namespace kordin::testing

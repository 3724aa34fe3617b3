// A memo write cut short by a killed process: the table stays readable and every record keeps
// a whole memo, the old one or the new one.
#include <csignal>

#include "engine/crash_points.h"
#include "memo/memo_write.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

engine::CrashPoint g_kill_at = engine::CrashPoint::kMemoSpaceTaken;

void kill_at_chosen_point(engine::CrashPoint point) {
  if (point == g_kill_at) std::raise(SIGKILL);
}

using KilledWriteTest = MemoTest;

TEST_F(KilledWriteTest, TableKeepsWholeMemos) {
  using engine::CrashPoint;
  struct Case {
    size_t new_length;  // 400 would fit the old memo's block, 600 would not: both move
    CrashPoint point;
    bool new_text;      // what record 1 holds afterwards
  };
  const std::string old_text = sample_text(1, 100);
  const std::string other = sample_text(2, 700);
  for (const Case c : {Case{600, CrashPoint::kMemoSpaceTaken, false},
                       Case{600, CrashPoint::kMemoContentsWritten, false},
                       Case{600, CrashPoint::kMemoRecordWritten, true},
                       Case{400, CrashPoint::kMemoContentsWritten, false},
                       Case{400, CrashPoint::kMemoRecordWritten, true}}) {
    SCOPED_TRACE(std::to_string(c.new_length) + " killed at " + std::to_string(static_cast<int>(c.point)));
    open_memo_table(2);
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", old_text.c_str()));
    go(2);
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", other.c_str()));
    KDCLOSEALL();
    const std::string new_text = sample_text(3, c.new_length);
    g_kill_at = c.point;
    EXPECT_EXIT(
        {
          engine::set_crash_point_hook(kill_at_chosen_point);
          KDUSEDBF(table_.c_str());
          KDREPLMEMO("NOTES", new_text.c_str());
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    ASSERT_EQ(1, KDUSEDBF(table_.c_str()));
    EXPECT_EQ(2, KDNUMRECS());
    go(1);
    EXPECT_EQ(c.new_text ? new_text : old_text,
              std::string(reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0))));
    go(2);
    EXPECT_EQ(other, std::string(reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0))));
    // The next write finds the free blocks right.
    go(1);
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", sample_text(4, 2000).c_str()));
    EXPECT_EQ(sample_text(4, 2000), std::string(reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0))));
    go(2);
    EXPECT_EQ(other, std::string(reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0))));
    EXPECT_TRUE(errors().empty());
    KDCLOSEALL();
  }
}

}  // namespace
}  // namespace kordin::testing

// Tasks on threads of one host read string results at once: every task must see its own
// values, whatever the others ask for meanwhile. The pointer a C-string result gives is read
// after the call has left the library, while other tasks are inside it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "memo/memo_file.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

constexpr int kTasks = 4;
constexpr int kRounds = 400;

// What one task reads from its own record, as the engine gave it with nobody else calling.
struct Expected {
  std::string field, trimmed, memo, date, field_name, descended, index_key;
};

// Reads a C-string result twice with a pause between: both reads must give the expected text.
bool reads_as(KDSTR result, const std::string& expected) {
  const char* text = reinterpret_cast<const char*>(result);
  const std::string first = text;
  std::this_thread::yield();
  return first == expected && expected == text;
}

class TaskResultsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    table_ = file("shared.dbf");
    DbfBuilder builder({{"NAME", 'C', 10}, {"DAY", 'D', 8}, {"NOTES", 'M', 10}});
    builder.version(0x83);
    for (int t = 0; t < kTasks; ++t) {
      builder.record({"TASK" + std::to_string(t), "2026120" + std::to_string(t + 1), ""});
    }
    builder.write(table_);
    const std::string header = memo::new_memo_header("NOTES");
    write_file(file("shared.dbt"), std::vector<uint8_t>(header.begin(), header.end()));
    ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
    for (int t = 0; t < kTasks; ++t) {
      ASSERT_EQ(KDGO(t + 1), -1);
      // Longer than the 256-byte result buffer: the memo result is a text of its own.
      ASSERT_EQ(KDREPLMEMO("NOTES", std::string(300, static_cast<char>('a' + t)).c_str()), -1);
    }
    index_ = file("shared.ntx");
    ASSERT_NE(KDCREATENTX(index_.c_str(), "NAME"), 0);
    for (int t = 0; t < kTasks; ++t) expected_.push_back(read_alone(t));
    ASSERT_EQ(KDCLOSE(), -1);
    ASSERT_TRUE(errors().empty());
  }

  // The values of task t's record, read while no other task calls.
  Expected read_alone(int t) {
    Expected e;
    EXPECT_EQ(KDGO(t + 1), -1);
    e.field = text(KDFIELD("NAME"));
    e.trimmed = text(KDFIELDTRIM("NAME"));
    e.memo = text(KDMEMOREAD("NOTES", 0));
    e.date = text(VBFORMATDATE(text(KDFIELD("DAY")).c_str(), "DD.MM.YYYY"));
    e.field_name = text(KDFIELDNAME(static_cast<int16_t>(t % 3 + 1)));
    e.descended = text(KDDESCEND(e.trimmed.c_str()));
    EXPECT_EQ(KDSEEK(e.trimmed.c_str()), -1);
    e.index_key = std::string(static_cast<const char*>(VBNTXKEY(0)) + 8, 10);
    return e;
  }

  // Task t opens the table and its index in work areas of its own and reads its record's
  // values round after round; the results that were not its own are counted.
  int run_task(int t) {
    KDSETERRORMETHOD(1);
    KDSETSTRING(1);
    const Expected& e = expected_[static_cast<size_t>(t)];
    if (KDUSEDBF(table_.c_str()) == 0) return kRounds;
    const int16_t index = KDUSENTX(index_.c_str());
    if (index == 0) return kRounds;
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
      if (KDGO(t + 1) != -1) ++wrong;
      if (!reads_as(KDFIELD("NAME"), e.field)) ++wrong;
      if (!reads_as(KDFIELDTRIM("NAME"), e.trimmed)) ++wrong;
      if (!reads_as(KDMEMOREAD("NOTES", 0), e.memo)) ++wrong;
      const std::string day = reinterpret_cast<const char*>(KDFIELD("DAY"));
      if (!reads_as(VBFORMATDATE(day.c_str(), "DD.MM.YYYY"), e.date)) ++wrong;
      if (!reads_as(KDFIELDNAME(static_cast<int16_t>(t % 3 + 1)), e.field_name)) ++wrong;
      if (!reads_as(KDDESCEND(e.trimmed.c_str()), e.descended)) ++wrong;
      if (KDSEEK(e.trimmed.c_str()) != -1) ++wrong;
      const char* item = static_cast<const char*>(VBNTXKEY(static_cast<int16_t>(index - 1)));
      std::this_thread::yield();
      if (item == nullptr || std::string(item + 8, 10) != e.index_key) ++wrong;
    }
    KDCLOSE();
    return wrong;
  }

  std::string table_;
  std::string index_;
  std::vector<Expected> expected_;
};

TEST_F(TaskResultsTest, TasksOnThreadsReadOnlyTheirOwnResults) {
  KDSETLOCKS(0);
  std::atomic<int> wrong{0};
  std::vector<std::thread> tasks;
  for (int t = 0; t < kTasks; ++t) tasks.emplace_back([&, t] { wrong += run_task(t); });
  for (std::thread& task : tasks) task.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(errors().empty());
}

// A thread that acts as two tasks in turn keeps a result for each.
TEST_F(TaskResultsTest, EachTaskOfOneThreadKeepsItsOwnResult) {
  ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  ASSERT_EQ(KDGO(1), -1);
  const char* first = reinterpret_cast<const char*>(KDFIELD("NAME"));
  {
    kernel::TaskScope other(kernel::new_task_handle());
    KDSETSTRING(1);
    ASSERT_EQ(KDUSEDBF(table_.c_str()), 2);
    ASSERT_EQ(KDGO(2), -1);
    EXPECT_EQ(text(KDFIELD("NAME")), expected_[1].field);
    KDCLOSE();
  }
  EXPECT_EQ(std::string(first), expected_[0].field);
}

}  // namespace
}  // namespace kordin::testing

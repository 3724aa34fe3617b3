// The tool beside a running application: reading commands never wait on its record, append or
// whole-file lock; a change waits the retry time and then says which record is locked.
#include <chrono>
#include <filesystem>
#include <string>

#include "tests/tools/lock_holder.h"
#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

class LocksToolTest : public ToolTest {
 protected:
  std::string table() {
    const std::string path = file("people.dbf");
    DbfBuilder({{"NAME", 'C', 8}, {"AGE", 'N', 3}}).record({"ANNA", " 31"}).record({"OTTO", " 52"}).write(path);
    return path;
  }
};

TEST_F(LocksToolTest, ReadingCommandsDoNotWaitOnAnotherProgramsLocks) {
  const std::string path = table();
  ASSERT_EQ(run("index people.dbf names.ntx NAME").code, 0);
  for (const HeldLock lock : {HeldLock::record, HeldLock::append, HeldLock::file}) {
    SCOPED_TRACE(static_cast<int>(lock));
    LockHolder holder(path, lock, 1, file("names.ntx"));
    ASSERT_TRUE(holder.ready());
    const auto start = std::chrono::steady_clock::now();
    const ToolRun list = run("list people.dbf --format csv");
    EXPECT_EQ(list.code, 0) << list.out;
    EXPECT_NE(list.out.find("false,ANNA,31"), std::string::npos) << list.out;
    const ToolRun get = run("get people.dbf 1 NAME");
    EXPECT_EQ(get.code, 0) << get.out;
    EXPECT_EQ(get.out, "ANNA\n");
    const ToolRun ordered = run("list people.dbf --index names.ntx --format csv");
    EXPECT_EQ(ordered.code, 0) << ordered.out;
    EXPECT_EQ(run("seek people.dbf names.ntx OTTO").code, 0);
    // The check reads the files as they stand: beside an append not yet keyed it may find
    // the new record without its key, but it never waits or fails on the lock.
    const ToolRun check = run("check people.dbf names.ntx");
    EXPECT_LE(check.code, 1) << check.out;
    EXPECT_EQ(check.out.find("610"), std::string::npos) << check.out;
    EXPECT_EQ(run("info people.dbf").code, 0);
    // Not one of them waited the retry time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  }
}

TEST_F(LocksToolTest, AChangeSaysWhichRecordIsLocked) {
  const std::string path = table();
  LockHolder holder(path, HeldLock::record, 2);
  ASSERT_TRUE(holder.ready());
  const auto before = std::filesystem::file_size(path);
  const ToolRun set = run("set people.dbf 2 AGE 53");
  EXPECT_EQ(set.code, 5) << set.out;
  EXPECT_NE(set.out.find("record 2 of people.dbf is locked by another program"), std::string::npos) << set.out;
  EXPECT_EQ(std::filesystem::file_size(path), before);
  EXPECT_EQ(run("set people.dbf 1 AGE 32").code, 0);  // another record is free
}

}  // namespace
}  // namespace kordin::testing

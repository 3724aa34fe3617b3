// kordin locks, and the lock a command found busy named in its error: another program of ours
// holds the locks, as a user's would.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "kordin.h"
#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

class LocksCommandTest : public ToolTest {
 protected:
  void SetUp() override {
    DbfBuilder builder({{"NAME", 'C', 8}});
    for (int i = 1; i <= 20; ++i) builder.record({"R" + std::to_string(i)});
    builder.write(file("cust.dbf"));
    ASSERT_EQ(run("index cust.dbf cust.ntx NAME").code, 0);
  }
  void TearDown() override {
    if (holder_ > 0) {
      (void)!::write(release_, "g", 1);
      ::waitpid(holder_, nullptr, 0);
    }
  }
  // Another program opens the table shared with its index, locks record 12 and the index and
  // holds them until the test ends.
  void hold_record_12() {
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    holder_ = ::fork();
    if (holder_ == 0) {
      setenv("KORDIN_WININI", file("holder.ini").c_str(), 1);
      KDSETERRORMETHOD(1);
      const bool held = KDUSEDBF(file("cust.dbf").c_str()) != 0 &&
                        KDUSENTX(file("cust.ntx").c_str()) > 0 && KDSEEK("R12") == -1 &&
                        KDLOCKRECORD() == -1;
      (void)!::write(ready[1], held ? "r" : "x", 1);
      char c;
      (void)!::read(release[0], &c, 1);
      _exit(0);
    }
    release_ = release[1];
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'r') << "the other program could not take its locks";
  }
  pid_t holder_ = -1;
  int release_ = -1;
};

TEST_F(LocksCommandTest, ListsWhatEachLockMeansAndWhoHoldsIt) {
  const ToolRun none = run("locks cust.dbf --index cust.ntx");
  EXPECT_EQ(none.code, 0) << none.out;
  EXPECT_NE(none.out.find("cust.dbf: no locks held"), std::string::npos) << none.out;

  hold_record_12();
  const std::string by = "held by process " + std::to_string(holder_);
  const ToolRun held = run("locks cust.dbf --index cust.ntx");
  EXPECT_EQ(held.code, 0) << held.out;
  for (const std::string line : {"the share mode of a shared open", "record 12"}) {
    const size_t at = held.out.find(line);
    ASSERT_NE(at, std::string::npos) << line << " in\n" << held.out;
    const std::string shown = held.out.substr(at, held.out.find('\n', at) - at);
    EXPECT_NE(shown.find(by), std::string::npos) << held.out;
  }
  EXPECT_NE(held.out.find("cust.ntx:\n  the share mode of a shared open"), std::string::npos)
      << held.out;
  EXPECT_EQ(run("locks missing.dbf").code, 1);
}

TEST_F(LocksCommandTest, ABusyRecordIsNamedInTheError) {
  hold_record_12();
  const ToolRun set = run("set cust.dbf 12 NAME other");
  EXPECT_NE(set.code, 0);
  EXPECT_NE(set.out.find("kordin: record 12 of cust.dbf is locked by another program"),
            std::string::npos)
      << set.out;
  EXPECT_EQ(run("set cust.dbf 13 NAME other").code, 0) << "another record is free";
}

}  // namespace
}  // namespace kordin::testing

// Programs on two clients of one network volume (the two mounts named by KORDIN_NETWORK_FOLDERS,
// "MOUNT1:MOUNT2"; tests/network/run_on_gluster.sh makes them): share modes, record and file
// locks, appends, and what one client reads of the other's writes.
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "engine/error_numbers.h"
#include "tests/engine/child_process.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

class NetworkTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const char* folders = std::getenv("KORDIN_NETWORK_FOLDERS");
    const std::string both = folders != nullptr ? folders : "";
    const size_t colon = both.find(':');
    if (colon == std::string::npos) {
      GTEST_SKIP() << "GlusterFS: no volume mounted (KORDIN_NETWORK_FOLDERS is not set; "
                      "tests/network/run_on_gluster.sh sets it)";
    }
    mounts_[0] = both.substr(0, colon);
    mounts_[1] = both.substr(colon + 1);
    std::string pattern = mounts_[0] + "/testXXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << pattern;
    folder_name_ = std::filesystem::path(pattern).filename().string();
  }
  void TearDown() override {
    EngineTest::TearDown();
    if (!folder_name_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(mounts_[0] + "/" + folder_name_, ignored);
    }
  }
  // The path of `name` in the test's folder as client 0 or client 1 sees it.
  std::string on(int client, const std::string& name) const {
    return mounts_[client] + "/" + folder_name_ + "/" + name;
  }
  // A table of `count` records R1, R2 ... in a NAME C8 field; its path on client 0.
  std::string table(int count, const std::string& name = "t.dbf") {
    DbfBuilder builder({{"NAME", 'C', 8}});
    for (int i = 1; i <= count; ++i) builder.record({"R" + std::to_string(i)});
    builder.write(on(0, name));
    return on(0, name);
  }
  static std::string name() { return text(KDFIELDTRIM("NAME")); }

  std::string mounts_[2];
  std::string folder_name_;
};

TEST_F(NetworkTest, ExclusiveAndSharedOpensBetweenClients) {
  table(3);
  ASSERT_EQ(KDUSEDBFEX(on(0, "t.dbf").c_str()), 1);
  ChildProcess refused([&](const ChildSide&) { return KDUSEDBF(on(1, "t.dbf").c_str()) == 0 ? 0 : 1; });
  EXPECT_EQ(refused.finish(), 0) << "a shared open on the other client of a table held exclusively";
  ASSERT_EQ(KDCLOSE(), -1);

  ChildProcess holder([&](const ChildSide& side) {
    if (KDUSEDBF(on(1, "t.dbf").c_str()) == 0) return 1;
    side.ready();
    side.wait_release();
    return 0;
  });
  ASSERT_TRUE(holder.wait_ready());
  EXPECT_EQ(KDUSEDBFEX(on(0, "t.dbf").c_str()), 0) << "held open on the other client";
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileOpen});
  ASSERT_EQ(KDUSEDBF(on(0, "t.dbf").c_str()), 1) << "shared beside shared";
  EXPECT_EQ(KDGO(2), -1) << "the other client's share mode keeps no record lock out";
  EXPECT_EQ(KDAPPENDBLANK(), -1);
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_EQ(holder.finish(), 0);
  EXPECT_EQ(KDUSEDBFEX(on(0, "t.dbf").c_str()), 1) << "free again once the other client closed it";
  EXPECT_EQ(KDNUMRECS(), 4);
  EXPECT_TRUE(errors().empty());
}

TEST_F(NetworkTest, RecordAndFileLocksBetweenClients) {
  table(5);
  // The other client holds record 2 (lock mode 1 locks the record read).
  ChildProcess record_holder([&](const ChildSide& side) {
    if (KDUSEDBF(on(1, "t.dbf").c_str()) == 0 || KDGO(2) != -1) return 1;
    side.ready();
    side.wait_release();
    return 0;
  });
  ASSERT_TRUE(record_holder.wait_ready());
  KDLOCKRETRY(1, 0);
  ASSERT_EQ(KDUSEDBF(on(0, "t.dbf").c_str()), 1);
  KDSETLOCKS(0);
  {
    RetryScript no;
    ASSERT_EQ(KDGO(2), -1);
    EXPECT_EQ(KDISRECLOCKED(), -1);
    EXPECT_EQ(KDLOCKRECORD(), 0);
    EXPECT_EQ(KDLOCKED(), -1);
    EXPECT_EQ(KDLOCKDBF(), 0);
    ASSERT_EQ(KDGO(3), -1);
    EXPECT_EQ(KDLOCKRECORD(), -1) << "another record is free";
    EXPECT_EQ(KDAPPENDBLANK(), -1) << "and so is the append lock";
    EXPECT_EQ(KDUNLOCK(), -1);
    EXPECT_EQ(no.asked(), (std::vector<int>{2908, 2907}));
  }
  EXPECT_EQ(record_holder.finish(), 0);
  ASSERT_EQ(KDLOCKDBF(), -1) << "free once the other client let go";

  // Now this client holds the whole file: the other can lock neither a record nor the file.
  ChildProcess refused([&](const ChildSide&) {
    KDLOCKRETRY(0, 0);
    KDSETLOCKS(0);
    if (KDUSEDBF(on(1, "t.dbf").c_str()) == 0 || KDGO(4) != -1) return 1;
    if (KDISRECLOCKED() != -1 || KDLOCKED() != -1) return 2;
    return KDLOCKRECORD() == 0 && KDLOCKDBF() == 0 && KDAPPENDBLANK() == 0 ? 0 : 3;
  });
  EXPECT_EQ(refused.finish(), 0);
  EXPECT_EQ(KDUNLOCK(), -1);
  EXPECT_EQ(KDNUMRECS(), 6);
  errors();
}

TEST_F(NetworkTest, AppendsOnBothClientsLoseNothing) {
  constexpr int kEach = 60;
  table(0);
  auto appender = [&](int client, char letter) {
    return [=, this](const ChildSide&) {
      RetryScript keep_trying({}, 1);
      if (KDUSEDBF(on(client, "t.dbf").c_str()) == 0) return 1;
      for (int i = 0; i < kEach; ++i) {
        char value[8];
        std::snprintf(value, sizeof value, "%c%03d", letter, i);
        if (KDAPPENDBLANK() != -1 || KDREPLSTRING("NAME", value) != -1 || KDWRITE() != -1 ||
            KDUNLOCK() != -1) {
          return 2;
        }
      }
      return KDCLOSE() == -1 ? 0 : 3;
    };
  };
  ChildProcess a(appender(0, 'A'));
  ChildProcess b(appender(1, 'B'));
  ASSERT_EQ(a.finish(), 0);
  ASSERT_EQ(b.finish(), 0);

  std::multiset<std::string> expected;
  for (char letter : {'A', 'B'}) {
    for (int i = 0; i < kEach; ++i) {
      char value[8];
      std::snprintf(value, sizeof value, "%c%03d", letter, i);
      expected.insert(value);
    }
  }
  for (int client : {0, 1}) {
    ASSERT_EQ(KDUSEDBF(on(client, "t.dbf").c_str()), 1);
    EXPECT_EQ(KDNUMRECS(), 2 * kEach);
    std::multiset<std::string> names;
    for (KDTOP(); !KDEOF(); KDSKIP(1)) names.insert(name());
    EXPECT_EQ(names, expected) << "as client " << client << " reads it";
    KDCLOSE();
  }
  EXPECT_TRUE(errors().empty());
}

// One client dies in the middle of its writes: its program is killed and the client unmounted
// (the GlusterFS client process goes with it). The program on the other client goes on within
// the retry time, and the table and its index hold everything either committed. Unmounts the
// second mount: run last, where KORDIN_NETWORK_MAY_UNMOUNT is set.
TEST_F(NetworkTest, AClientThatDiesLeavesTheOtherGoing) {
  if (std::getenv("KORDIN_NETWORK_MAY_UNMOUNT") == nullptr) {
    GTEST_SKIP() << "GlusterFS: unmounts a client; run_on_gluster.sh runs it last";
  }
  table(0);
  {
    ASSERT_EQ(KDUSEDBF(on(0, "t.dbf").c_str()), 1);
    ASSERT_GT(KDCREATENTX(on(0, "t.ntx").c_str(), "NAME"), 0);
    KDCLOSEALL();
  }
  // Appends "<letter><n>" for n = 0, 1 ... and tells through `committed` each n it unlocked.
  auto appender = [this](int client, char letter, int committed, double seconds) {
    KDLOCKRETRY(0, 10);
    if (KDUSEDBF(on(client, "t.dbf").c_str()) == 0 || KDUSENTX(on(client, "t.ntx").c_str()) <= 0) {
      return 1;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
      const std::string value = std::string(1, letter) + std::to_string(n);
      if (KDAPPENDBLANK() != -1 || KDREPLSTRING("NAME", value.c_str()) != -1 || KDWRITE() != -1 ||
          KDUNLOCK() != -1) {
        return 2;
      }
      if (::write(committed, &n, sizeof n) != sizeof n) return 3;
    }
    return KDCLOSEALL() == -1 ? 0 : 4;
  };
  auto start = [&](int client, char letter, double seconds, int* read_end) {
    int fds[2];
    if (::pipe(fds) != 0) return pid_t{-1};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      engine::reset_engine_for_tests();
      KDSETERRORMETHOD(1);
      KDSETSTRING(1);
      _exit(appender(client, letter, fds[1], seconds));
    }
    ::close(fds[1]);
    *read_end = fds[0];
    return pid;
  };
  auto last_committed = [](int fd) {
    int n = -1, got = -1;
    while (::read(fd, &n, sizeof n) == sizeof n) got = n;
    ::close(fd);
    return got;
  };
  int dying_pipe = -1, living_pipe = -1;
  const pid_t dying = start(1, 'D', 60, &dying_pipe);
  const pid_t living = start(0, 'L', 6, &living_pipe);
  ASSERT_GT(dying, 0);
  ASSERT_GT(living, 0);
  // Once the dying client has committed a few appends, in the middle of its next ones.
  int dying_seen = -1;
  while (dying_seen < 3 && ::read(dying_pipe, &dying_seen, sizeof dying_seen) == sizeof dying_seen) {
  }
  ::kill(dying, SIGKILL);
  ASSERT_EQ(::umount2(mounts_[1].c_str(), MNT_DETACH), 0) << "unmounting " << mounts_[1];
  ::waitpid(dying, nullptr, 0);
  const int dying_last = std::max(dying_seen, last_committed(dying_pipe));
  const int living_last = last_committed(living_pipe);
  int status = 0;
  ::waitpid(living, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the program on the living client stopped";
  EXPECT_GE(dying_last, 3) << "the dying client had committed appends";
  EXPECT_GT(living_last, 0) << "the living client went on";

  ASSERT_EQ(KDUSEDBF(on(0, "t.dbf").c_str()), 1);
  const int16_t index = KDUSENTX(on(0, "t.ntx").c_str());
  ASSERT_GT(index, 0);
  // The dying program may have been killed between a record's write and its key's, as on a
  // local disk: then the index test reports it, and a reindex mends it.
  if (KDTESTNTX(index) != -1) {
    KDGO(KDNUMRECS());
    std::printf("the index missed a key the dying client was writing (record %d, \"%s\"), "
                "reindexed\n", KDRECNO(), name().c_str());
    EXPECT_EQ(KDREINDEX(), -1);
  }
  EXPECT_EQ(KDTESTNTX(index), -1) << "the index agrees with the table";
  for (const auto& [letter, last] : {std::pair{'D', dying_last}, std::pair{'L', living_last}}) {
    for (int n = 0; n <= last; ++n) {
      const std::string value = std::string(1, letter) + std::to_string(n);
      EXPECT_EQ(KDSEEK(value.c_str()), -1) << value << " was committed";
    }
  }
  errors();
}

// A record written and unlocked on one client is what the other reads next: after taking the
// lock in lock mode 1, and once 50 ms have passed in lock mode 2. Both programs keep the table
// open throughout and take turns, each reading what the other wrote last and writing anew.
class CoherenceTest : public NetworkTest, public ::testing::WithParamInterface<int> {};

TEST_P(CoherenceTest, EachClientReadsWhatTheOtherWrote) {
  constexpr int kRounds = 8;
  const int lock_mode = GetParam();
  table(8);
  auto settle = [lock_mode] {
    if (lock_mode == 2) std::this_thread::sleep_for(std::chrono::milliseconds(60));
  };
  auto value = [](char side, int round) { return std::string(1, side) + std::to_string(round); };
  auto record_of = [](int round) { return 1 + round % 8; };
  ChildProcess other([&](const ChildSide& side) {
    KDSETLOCKS(lock_mode == 1 ? 1 : 0);
    if (KDUSEDBF(on(1, "t.dbf").c_str()) == 0) return 100;
    for (int round = 0; round < kRounds; ++round) {
      side.wait_release();
      settle();
      if (KDGO(record_of(round)) != -1 || name() != value('P', round)) return 1 + round;
      if (KDGO(record_of(round + 3)) != -1) return 50 + round;
      KDREPLSTRING("NAME", value('C', round).c_str());
      if (KDWRITE() != -1 || KDUNLOCK() != -1) return 50 + round;
      side.ready();
    }
    return 0;
  });
  KDSETLOCKS(lock_mode == 1 ? 1 : 0);
  ASSERT_EQ(KDUSEDBF(on(0, "t.dbf").c_str()), 1);
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_EQ(KDGO(record_of(round)), -1);
    KDREPLSTRING("NAME", value('P', round).c_str());
    ASSERT_EQ(KDWRITE(), -1);
    ASSERT_EQ(KDUNLOCK(), -1);
    other.release();
    ASSERT_TRUE(other.wait_ready()) << "the other client read something else in round "
                                    << round << " (code " << other.finish() << ")";
    settle();
    ASSERT_EQ(KDGO(record_of(round + 3)), -1);
    EXPECT_EQ(name(), value('C', round)) << "round " << round;
  }
  EXPECT_EQ(other.finish(), 0);
  EXPECT_TRUE(errors().empty());
}

INSTANTIATE_TEST_SUITE_P(LockModes, CoherenceTest, ::testing::Values(1, 2),
                         [](const auto& mode) { return "LockMode" + std::to_string(mode.param); });

}  // namespace
}  // namespace kordin::testing

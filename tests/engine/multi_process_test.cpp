// Several programs on one table: another process of ours holding locks, another xBase
// program's classic POSIX locks on the same bytes, and appends by two processes at once.
#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "engine/error_numbers.h"
#include "tests/engine/child_process.h"
#include "engine/locks.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

constexpr off_t kBase = 1000000000;

class MultiProcessTest : public EngineTest {
 protected:
  // A table of `count` records R1, R2 ... in a NAME C4 field.
  std::string table(int count, const std::string& name = "ten.dbf") {
    DbfBuilder builder({{"NAME", 'C', 4}});
    for (int i = 1; i <= count; ++i) builder.record({"R" + std::to_string(i)});
    const std::string path = file(name);
    builder.write(path);
    return path;
  }
  std::string name() { return text(KDFIELD("NAME")); }
};

// Another xBase program: a classic POSIX lock (F_SETLK) on its own descriptor. 0 granted,
// 1 refused.
int posix_lock(int fd, short type, off_t offset, off_t length) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = length;
  return ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
}

// A child that takes the lock and holds it until released.
ChildProcess holding_posix_lock(const std::string& path, short type, off_t offset, off_t length) {
  return ChildProcess([=](const ChildSide& side) {
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0 || posix_lock(fd, type, offset, length) != 0) return 1;
    side.ready();
    side.wait_release();
    return 0;
  });
}

// Whether another program could take the lock now: 0 granted, 1 refused.
int foreign_lock_attempt(const std::string& path, short type, off_t offset, off_t length) {
  ChildProcess child([=](const ChildSide&) {
    const int fd = ::open(path.c_str(), O_RDWR);
    return fd < 0 ? 2 : posix_lock(fd, type, offset, length);
  });
  return child.finish();
}

// Another process of ours: opens the table, takes a lock with `take` and holds it until
// released.
ChildProcess holding_our_lock(const std::string& path, int16_t (*take)()) {
  return ChildProcess([=](const ChildSide& side) {
    if (KDUSEDBF(path.c_str()) == 0 || take() != -1) return 1;
    side.ready();
    side.wait_release();
    return 0;
  });
}

TEST_F(MultiProcessTest, ARecordHeldByAnotherProcess) {
  const std::string path = table(10);
  // Lock mode 1 locks the record read.
  ChildProcess child = holding_our_lock(path, [] { return KDGO(2); });
  ASSERT_TRUE(child.wait_ready());
  KDLOCKRETRY(1, 0);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  const auto before = read_file(path);
  {
    RetryScript script;
    EXPECT_EQ(KDGO(2), 0);
    EXPECT_EQ(KDRECNO(), 1);
    EXPECT_EQ(KDLOCKED(), -1);
    KDSETLOCKS(0);
    ASSERT_EQ(KDGO(2), -1) << "lock mode 2 reads without locking";
    EXPECT_EQ(KDISRECLOCKED(), -1);
    EXPECT_EQ(KDLOCKRECORD(), 0);
    KDREPLSTRING("NAME", "Mine");
    EXPECT_EQ(KDWRITE(), 0);
    EXPECT_EQ(KDLOCKDBF(), 0);
    EXPECT_EQ(script.asked(), (std::vector<int>{2906, 2908, 2914, 2907}));
  }
  EXPECT_EQ(read_file(path), before) << "nothing was written over the other program's lock";
  // With a retry time the lock is asked for again and again; then the question comes, and
  // this time the other program lets go before we answer Yes.
  KDLOCKRETRY(1, 1);
  RetryScript script({1});
  script.on_question([&] { (void)child.finish(); });  // its exit code is checked below
  KDREPLSTRING("NAME", "Mine");
  EXPECT_EQ(KDWRITE(), -1);
  EXPECT_EQ(script.asked(), std::vector<int>{2914});
  EXPECT_EQ(child.code(), 0);
  ASSERT_EQ(KDGO(2), -1);
  EXPECT_EQ(name(), "Mine");
  EXPECT_TRUE(errors().empty());
}

TEST_F(MultiProcessTest, TheWholeFileHeldByAnotherProcess) {
  const std::string path = table(10);
  ChildProcess child = holding_our_lock(path, KDLOCKDBF);
  ASSERT_TRUE(child.wait_ready());
  KDLOCKRETRY(1, 0);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  RetryScript script;
  EXPECT_EQ(KDLOCKRECORD(), 0);
  EXPECT_EQ(KDAPPENDBLANK(), 0);
  EXPECT_EQ(KDLOCKDBF(), 0);
  EXPECT_EQ(KDSKIP(1), 0);
  EXPECT_EQ(KDLOCKED(), -1);
  EXPECT_EQ(script.asked(), (std::vector<int>{2908, 2900, 2907, 2911}));
  EXPECT_EQ(KDNUMRECS(), 10);
  EXPECT_EQ(child.finish(), 0);
  EXPECT_EQ(KDLOCKDBF(), -1);
  EXPECT_TRUE(errors().empty());
}

// Another program's POSIX locks keep ours out wherever two of our programs would conflict.
TEST_F(MultiProcessTest, ForeignLocksKeepUsOut) {
  struct Case {
    const char* what;
    off_t offset, length;
    std::vector<int16_t> expected;  // record 2, record 3, whole file, append, KDLOCKED
  };
  const Case cases[] = {
      {"record 2", kBase + 2, 1, {0, -1, 0, -1, -1}},
      {"whole file from B + 1", kBase + 1, kBase, {0, 0, 0, 0, -1}},
      {"whole file from B", kBase, kBase, {0, 0, 0, 0, -1}},
      {"far beyond", 3 * kBase, 1, {-1, -1, -1, -1, 0}},
  };
  int table_number = 0;
  RetryScript no;
  KDLOCKRETRY(1, 0);
  for (const Case& c : cases) {
    const std::string path = table(10, "t" + std::to_string(++table_number) + ".dbf");
    ChildProcess child = holding_posix_lock(path, F_WRLCK, c.offset, c.length);
    ASSERT_TRUE(child.wait_ready()) << c.what;
    ASSERT_NE(KDUSEDBF(path.c_str()), 0);
    KDSETLOCKS(0);
    std::vector<int16_t> got;
    for (int32_t record : {2, 3}) {
      KDGO(record);
      got.push_back(KDLOCKRECORD());
      KDUNLOCK();
    }
    got.push_back(KDLOCKDBF());
    KDUNLOCK();
    got.push_back(KDAPPENDBLANK());
    KDUNLOCK();
    got.push_back(KDLOCKED());
    EXPECT_EQ(got, c.expected) << c.what;
    KDCLOSE();
    EXPECT_EQ(child.finish(), 0);
  }
  errors();
}

TEST_F(MultiProcessTest, OurLocksKeepForeignProgramsOut) {
  const std::string path = table(10);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  KDSETLOCKS(0);
  ASSERT_EQ(KDGO(2), -1);
  ASSERT_EQ(KDLOCKRECORD(), -1);
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 2, 1), 1);
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 3, 1), 0);
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 1, kBase), 1);
  ASSERT_EQ(KDUNLOCK(), -1);
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 1, kBase), 0);

  ASSERT_EQ(KDLOCKDBF(), -1);
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 7, 1), 1);
  ASSERT_EQ(KDUNLOCK(), -1);

  ASSERT_EQ(KDAPPENDBLANK(), -1);  // keeps the append lock and the new record's lock
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 1, kBase), 1);
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase, 1), 1);
  ASSERT_EQ(KDAPPENDBLANK(), -1);  // the lock moves on to record 12
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 11, 1), 0);
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 12, 1), 1);
  ASSERT_EQ(KDUNLOCK(), -1);
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase, kBase), 0);
}

// Another program reads index pages under a shared lock of the index byte; our index lock is
// exclusive, so neither gets in while the other holds it.
TEST_F(MultiProcessTest, TheIndexByteAgainstASharedReader) {
  const std::string path = file("x.ntx");
  write_file(path, std::vector<uint8_t>(1024, 0));
  OFSTRUCT info;
  const HFILE index = OpenFile(path.c_str(), &info, OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(index, HFILE_ERROR);
  {
    ChildProcess reader = holding_posix_lock(path, F_RDLCK, kBase, 1);
    ASSERT_TRUE(reader.wait_ready());
    EXPECT_EQ(engine::try_lock(index, engine::kIndexLockRange, 0), engine::kLockBusy);
  }
  ASSERT_EQ(engine::try_lock(index, engine::kIndexLockRange, 0), engine::kLockGranted);
  EXPECT_EQ(foreign_lock_attempt(path, F_RDLCK, kBase, 1), 1);
  ASSERT_EQ(engine::unlock_range(index, engine::kIndexLockRange), 0);
  EXPECT_EQ(foreign_lock_attempt(path, F_RDLCK, kBase, 1), 0);
  _lclose(index);
}

TEST_F(MultiProcessTest, RecordsAppendedElsewhereAreSeen) {
  const std::string path = table(3);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  ASSERT_EQ(KDBOTTOM(), -1);
  ChildProcess child([&](const ChildSide&) {
    if (KDUSEDBF(path.c_str()) == 0) return 1;
    for (const char* value : {"New4", "New5"}) {
      if (KDAPPENDBLANK() != -1 || KDREPLSTRING("NAME", value) != -1 || KDWRITE() != -1) return 2;
    }
    return KDCLOSE() == -1 ? 0 : 3;
  });
  ASSERT_EQ(child.finish(), 0);
  EXPECT_EQ(KDNUMRECS(), 5);
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(KDRECNO(), 4);
  EXPECT_EQ(name(), "New4");
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(name(), "New5");
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(KDEOF(), -1);
}

// Another engine appends under its whole-file lock, which does not cover our append byte.
// When a move gives up our record lock but the append lock stays, it can append; our next
// append must count its record rather than write over it.
TEST_F(MultiProcessTest, AForeignAppendBetweenOursIsKept) {
  const std::string path = table(10);  // NAME C4: header 65, records of 5 bytes
  ChildProcess foreign([&](const ChildSide& side) {
    const int fd = ::open(path.c_str(), O_RDWR);
    if (fd < 0 || posix_lock(fd, F_WRLCK, kBase + 1, 1) != 0) return 1;
    side.ready();
    side.wait_release();
    if (posix_lock(fd, F_WRLCK, kBase + 1, kBase) != 0) return 2;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const off_t at = 65 + (end - 65) / 5 * 5;
    if (::pwrite(fd, " F12 \x1a", 6, at) != 6) return 3;
    return ::close(fd) == 0 ? 0 : 4;
  });
  ASSERT_TRUE(foreign.wait_ready());
  KDSETLOCKS(-1);  // moves lock the record they read and keep the append lock
  KDLOCKRETRY(1, 0);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  RetryScript no;
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  ASSERT_EQ(KDREPLSTRING("NAME", "Our1"), -1);
  EXPECT_EQ(KDGO(1), 0) << "record 1 is held by the other program";
  ASSERT_EQ(foreign.finish(), 0);  // it appended record 12 meanwhile

  ASSERT_EQ(KDAPPENDBLANK(), -1);
  ASSERT_EQ(KDREPLSTRING("NAME", "Our2"), -1);
  ASSERT_EQ(KDWRITE(), -1);
  EXPECT_EQ(KDRECNO(), 13);
  ASSERT_EQ(KDCLOSE(), -1);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  std::vector<std::string> last;
  for (int32_t record : {11, 12, 13}) {
    KDGO(record);
    last.push_back(name());
  }
  EXPECT_EQ(last, (std::vector<std::string>{"Our1", "F12 ", "Our2"}));
}

TEST_F(MultiProcessTest, TwoProcessesAppendingLoseNothing) {
  constexpr int kEach = 200;
  const std::string path = table(0);
  auto appender = [&](char letter) {
    return [=](const ChildSide&) {
      RetryScript keep_trying({}, 1);
      if (KDUSEDBF(path.c_str()) == 0) return 1;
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
  ChildProcess a(appender('A'));
  ChildProcess b(appender('B'));
  ASSERT_EQ(a.finish(), 0);
  ASSERT_EQ(b.finish(), 0);

  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 2 * kEach);
  std::multiset<std::string> names;
  for (KDTOP(); !KDEOF(); KDSKIP(1)) names.insert(name());
  std::multiset<std::string> expected;
  for (char letter : {'A', 'B'}) {
    for (int i = 0; i < kEach; ++i) {
      char value[8];
      std::snprintf(value, sizeof value, "%c%03d", letter, i);
      expected.insert(value);
    }
  }
  EXPECT_EQ(names, expected);
  const std::string count = python_output(
      folder_.path().string(), "import sys, dbfread\nprint(len(dbfread.DBF(sys.argv[1])))\n", path);
  EXPECT_EQ(count, "400\n") << "the header count written by the last to close";
  EXPECT_TRUE(errors().empty());
}


// An exclusive open takes no record or append locks, so it must keep every other program out
// by itself: our shared opens (the share mode), and programs that follow only the byte-range
// convention (the whole-file lock it holds while open). And a table open elsewhere keeps an
// exclusive open out.
TEST_F(MultiProcessTest, AnExclusiveOpenAndASharedOneExcludeEachOther) {
  const std::string path = table(3);
  ASSERT_EQ(KDUSEDBFEX(path.c_str()), 1);
  ASSERT_EQ(KDGO(2), -1);
  KDREPLSTRING("NAME", "Ex-2");
  ASSERT_EQ(KDWRITE(), -1);
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  KDREPLSTRING("NAME", "Ex-4");
  ChildProcess shared_open([&](const ChildSide&) { return KDUSEDBF(path.c_str()) == 0 ? 0 : 1; });
  EXPECT_EQ(shared_open.finish(), 0) << "a shared open of a table held exclusively";
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 4, 1), 1) << "a record lock";
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase, 1), 1) << "an append lock";
  EXPECT_EQ(foreign_lock_attempt(path, F_WRLCK, kBase + 1, kBase), 1) << "a whole-file lock";
  EXPECT_EQ(KDCLOSE(), -1);

  ChildProcess holder([&, this](const ChildSide& side) {
    if (KDUSEDBF(path.c_str()) == 0 || KDNUMRECS() != 4) return 1;
    if (KDGO(2) != -1 || name() != "Ex-2" || KDGO(4) != -1 || name() != "Ex-4") return 2;
    side.ready();
    side.wait_release();
    return 0;
  });
  ASSERT_TRUE(holder.wait_ready()) << "the other program sees what the exclusive one wrote";
  EXPECT_EQ(KDUSEDBFEX(path.c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileOpen});
  holder.release();
  EXPECT_EQ(holder.finish(), 0);
  EXPECT_EQ(KDUSEDBFEX(path.c_str()), 1) << "free again once the other program closed it";
}


// Exclusive, a blank appended record reaches the file with its first write: a program killed
// in between leaves the table as it was before that append, every earlier record whole.
TEST_F(MultiProcessTest, AKilledExclusiveAppenderLeavesAReadableTable) {
  const std::string path = table(2);
  ChildProcess appender([&](const ChildSide&) {
    if (KDUSEDBFEX(path.c_str()) == 0) return 1;
    for (const char* value : {"New3", "New4"}) {
      if (KDAPPENDBLANK() != -1 || KDREPLSTRING("NAME", value) != -1 || KDWRITE() != -1) return 2;
    }
    if (KDAPPENDBLANK() != -1) return 3;
    ::_exit(0);  // killed: no close, no header written
  });
  ASSERT_EQ(appender.finish(), 0);
  const auto bytes = read_file(path);
  ASSERT_EQ(bytes.size(), 65u + 4 * 5 + 1) << "four records and the end-of-file mark";
  EXPECT_EQ(bytes.back(), '\x1A');
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 4);
  ASSERT_EQ(KDGO(4), -1);
  EXPECT_EQ(name(), "New4");
}

}  // namespace
}  // namespace kordin::testing

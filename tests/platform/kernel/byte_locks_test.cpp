// Byte-range locks: handles in one process, child processes, and classic POSIX locks of other
// programs, at the engine's offsets beyond 1,000,000,000.
#include "platform/kernel/byte_locks.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/files.h"
#include "tests/platform/kernel/file_test_support.h"

namespace {

using kordin::kernel::LockKind;
using kordin::kernel::LockResult;
using kordin::kernel::lock_region;
using kordin::kernel::test_region;
using kordin::kernel::unlock_region;
using kordin::test::Child;
using kordin::test::run_in_child;

// Locks in these tests start here, far past the end of the ten-byte test file. Single bytes at
// kBase + n play the record locks, and the range of kBase bytes from kBase on spans all of them.
constexpr uint64_t kBase = 1000000000;

// Gives each test a fresh small file in its own folder; the base SetUp has to run first, since
// path and write_file need that folder. The default open style denies nothing, so several handles
// and child processes can hold the file open together and only the byte locks decide who
// conflicts.
class ByteLocksTest : public kordin::test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    name_ = path("table.dbf");
    write_file("table.dbf", "small file");
  }
  HFILE open(UINT style = OF_READWRITE | OF_SHARE_DENY_NONE) {
    OFSTRUCT of;
    return OpenFile(name_.c_str(), &of, style);
  }
  std::string name_;
};

// In a child: open the table, try to lock one range, return the LockResult as a number.
int child_try_lock(const std::string& name, uint64_t offset, uint64_t length, LockKind kind) {
  // The child opens the file for itself, so the answer shows a conflict between processes. A lock
  // it is granted ends with the child and cannot disturb later steps. 100 reports a failed open.
  return run_in_child([&] {
    OFSTRUCT of;
    const HFILE h = OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR) return 100;
    return static_cast<int>(lock_region(h, offset, length, kind));
  });
}

// The results as numbers, because a child hands its answer back as an int.
constexpr int kGranted = static_cast<int>(LockResult::granted);
constexpr int kBusy = static_cast<int>(LockResult::busy);

TEST_F(ByteLocksTest, LockBeyondTheEndOfASmallFile) {
  const HFILE h = open();
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(lock_region(h, kBase + 7, 1), LockResult::granted);
  EXPECT_EQ(lock_region(h, kBase + 7, 1), LockResult::granted);  // again: still ours
  EXPECT_EQ(read_file("table.dbf"), "small file");               // nothing grew
  EXPECT_EQ(child_try_lock(name_, kBase + 7, 1, LockKind::exclusive), kBusy);
  // The neighbouring byte is free, so the lock covers exactly the one byte asked for.
  EXPECT_EQ(child_try_lock(name_, kBase + 8, 1, LockKind::exclusive), kGranted);
  // The whole-file range covers every record lock.
  EXPECT_EQ(child_try_lock(name_, kBase, kBase, LockKind::exclusive), kBusy);
  EXPECT_EQ(unlock_region(h, kBase + 7, 1), LockResult::granted);
  EXPECT_EQ(child_try_lock(name_, kBase + 7, 1, LockKind::exclusive), kGranted);
  // 64-bit offsets.
  EXPECT_EQ(lock_region(h, 5000000000ull, 1), LockResult::granted);
  // This offset does not fit in 32 bits.
  EXPECT_EQ(child_try_lock(name_, 5000000000ull, 1, LockKind::exclusive), kBusy);
  EXPECT_EQ(_lclose(h), 0);
}

TEST_F(ByteLocksTest, TwoHandlesInOneProcessConflict) {
  const HFILE a = open();
  const HFILE b = open();
  ASSERT_NE(a, HFILE_ERROR);
  ASSERT_NE(b, HFILE_ERROR);
  EXPECT_EQ(lock_region(a, kBase + 1, 1), LockResult::granted);
  EXPECT_EQ(lock_region(b, kBase + 1, 1), LockResult::busy);
  EXPECT_EQ(test_region(b, kBase + 1, 1), LockResult::busy);
  EXPECT_EQ(test_region(a, kBase + 1, 1), LockResult::granted);  // its own lock is no obstacle
  EXPECT_EQ(lock_region(b, kBase + 2, 1), LockResult::granted);
  // The obstacle is b's lock on kBase + 2. The lock a holds on kBase + 1 would not stop its own
  // request.
  EXPECT_EQ(lock_region(a, kBase, kBase), LockResult::busy);
  EXPECT_EQ(unlock_region(a, kBase + 1, 1), LockResult::granted);
  // The byte refused to b above is free as soon as a unlocks it.
  EXPECT_EQ(lock_region(b, kBase + 1, 1), LockResult::granted);
  // Unlocking a range that is not locked succeeds.
  EXPECT_EQ(unlock_region(a, kBase + 99, 1), LockResult::granted);
  EXPECT_EQ(_lclose(a), 0);
  EXPECT_EQ(_lclose(b), 0);
}

TEST_F(ByteLocksTest, SharedLocksShareAndExcludeExclusiveOnes) {
  const HFILE a = open();
  const HFILE b = open();
  ASSERT_NE(a, HFILE_ERROR);
  ASSERT_NE(b, HFILE_ERROR);
  EXPECT_EQ(lock_region(a, kBase, 1, LockKind::shared), LockResult::granted);
  EXPECT_EQ(lock_region(b, kBase, 1, LockKind::shared), LockResult::granted);
  EXPECT_EQ(test_region(b, kBase, 1, LockKind::exclusive), LockResult::busy);
  // The shared lock b holds itself is no obstacle; the one held by a is.
  EXPECT_EQ(lock_region(b, kBase, 1, LockKind::exclusive), LockResult::busy);
  EXPECT_EQ(_lclose(a), 0);
  // Closing a dropped its shared lock, so b can now turn its own shared lock into an exclusive
  // one.
  EXPECT_EQ(lock_region(b, kBase, 1, LockKind::exclusive), LockResult::granted);
  EXPECT_EQ(_lclose(b), 0);
}

TEST_F(ByteLocksTest, ClosingOneHandleKeepsTheOthersLocks) {
  const HFILE a = open();
  ASSERT_NE(a, HFILE_ERROR);
  EXPECT_EQ(lock_region(a, kBase + 3, 1), LockResult::granted);
  // With classic POSIX locks this close would drop a's lock.
  const HFILE b = open();
  ASSERT_NE(b, HFILE_ERROR);
  // A different byte from a's, so the checks after the close can tell whose lock went and whose
  // stayed.
  EXPECT_EQ(lock_region(b, kBase + 4, 1), LockResult::granted);
  EXPECT_EQ(_lclose(b), 0);
  EXPECT_EQ(child_try_lock(name_, kBase + 3, 1, LockKind::exclusive), kBusy);
  // b's lock went with b.
  EXPECT_EQ(child_try_lock(name_, kBase + 4, 1, LockKind::exclusive), kGranted);
  EXPECT_EQ(_lclose(a), 0);
  EXPECT_EQ(child_try_lock(name_, kBase + 3, 1, LockKind::exclusive), kGranted);
}

TEST_F(ByteLocksTest, LockHeldByAChildMakesOursBusy) {
  const std::string name = name_;
  // The child leaves its handle open on purpose: the lock must last until finish ends the process.
  Child child([&] {
    OFSTRUCT of;
    const HFILE h = OpenFile(name.c_str(), &of, OF_READWRITE | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR) return 100;
    return static_cast<int>(lock_region(h, kBase + 10, 1));
  });
  // Waiting here makes sure the child already holds its lock before this process tries the same
  // byte; otherwise the result would depend on timing.
  ASSERT_EQ(child.wait_ready(), kGranted);
  const HFILE h = open();
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(lock_region(h, kBase + 10, 1), LockResult::busy);
  EXPECT_EQ(test_region(h, kBase + 10, 1), LockResult::busy);
  // The wide range contains the byte locked by the child, so it is refused as a whole.
  EXPECT_EQ(lock_region(h, kBase, kBase), LockResult::busy);
  EXPECT_EQ(lock_region(h, kBase + 11, 1), LockResult::granted);
  EXPECT_EQ(child.finish(), kGranted);
  // With the child gone its lock is gone too, and the same request now succeeds.
  EXPECT_EQ(lock_region(h, kBase + 10, 1), LockResult::granted);
  EXPECT_EQ(_lclose(h), 0);
}

// Other xBase programs lock with classic fcntl(F_SETLK). Their locks and ours see each other.
TEST_F(ByteLocksTest, ClassicPosixLocksOfOtherProgramsConflictBothWays) {
  const std::string name = name_;
  {
    // This child uses plain open and fcntl, bypassing the functions under test. It returns 0 when
    // it holds the lock, 100 when the open fails and 101 when the lock is refused. The descriptor
    // stays open because closing it would drop a classic lock.
    Child child([&] {
      const int fd = ::open(name.c_str(), O_RDWR);
      if (fd < 0) return 100;
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = static_cast<off_t>(kBase + 20);
      fl.l_len = 1;
      return ::fcntl(fd, F_SETLK, &fl) == 0 ? 0 : 101;
    });
    ASSERT_EQ(child.wait_ready(), 0);
    const HFILE h = open();
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(lock_region(h, kBase + 20, 1), LockResult::busy);
    // The child holds a write lock, which excludes readers as well.
    EXPECT_EQ(lock_region(h, kBase + 20, 1, LockKind::shared), LockResult::busy);
    EXPECT_EQ(test_region(h, kBase + 20, 1), LockResult::busy);
    EXPECT_EQ(child.finish(), 0);
    EXPECT_EQ(lock_region(h, kBase + 20, 1), LockResult::granted);
    // Now ours is held: the classic lock of another program is refused.
    const int code = run_in_child([&] {
      const int fd = ::open(name.c_str(), O_RDWR);
      if (fd < 0) return 100;
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = static_cast<off_t>(kBase + 20);
      fl.l_len = 1;
      if (::fcntl(fd, F_SETLK, &fl) == 0) return 0;
      // POSIX lets a refused F_SETLK report either error, so both count as the expected 1. 0 would
      // mean the lock was wrongly granted, and 102 some other failure.
      return (errno == EAGAIN || errno == EACCES) ? 1 : 102;
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(_lclose(h), 0);
  }
}

TEST_F(ByteLocksTest, ReadOnlyHandleLocksExclusively) {
  const HFILE reader = open(OF_READ | OF_SHARE_DENY_NONE);
  ASSERT_NE(reader, HFILE_ERROR);
  // An exclusive fcntl lock needs a descriptor open for writing, which a read-only handle does not
  // offer by itself. The request must still give a true exclusive lock as long as the file can be
  // opened for writing.
  EXPECT_EQ(lock_region(reader, kBase + 5, 1), LockResult::granted);
  // Exclusive for real: even a shared lock of another handle is refused.
  const HFILE other = open();
  ASSERT_NE(other, HFILE_ERROR);
  EXPECT_EQ(lock_region(other, kBase + 5, 1, LockKind::shared), LockResult::busy);
  EXPECT_EQ(child_try_lock(name_, kBase + 5, 1, LockKind::shared), kBusy);
  EXPECT_EQ(unlock_region(reader, kBase + 5, 1), LockResult::granted);
  EXPECT_EQ(lock_region(other, kBase + 5, 1, LockKind::shared), LockResult::granted);
  EXPECT_EQ(unlock_region(other, kBase + 5, 1), LockResult::granted);
  // Closing the read-only handle drops its locks and its lock descriptor.
  const int handles = kordin::kernel::open_file_count();
  EXPECT_EQ(lock_region(reader, kBase + 6, 1), LockResult::granted);
  EXPECT_EQ(_lclose(reader), 0);
  // Exactly one less, for the handle just closed.
  EXPECT_EQ(kordin::kernel::open_file_count(), handles - 1);
  EXPECT_EQ(lock_region(other, kBase + 6, 1), LockResult::granted);
  EXPECT_EQ(_lclose(other), 0);
}

// The whole check in a process that cannot write the file: 0, or the step that failed.
int read_only_file_takes_shared_locks(const std::string& name) {
  OFSTRUCT of;
  if (::access(name.c_str(), W_OK) == 0) return 1;  // still writable for this process
  const HFILE reader = OpenFile(name.c_str(), &of, OF_READ | OF_SHARE_DENY_NONE);
  if (reader == HFILE_ERROR) return 2;
  // Nobody can open the file for writing, so the exclusive request takes a shared lock ...
  if (lock_region(reader, kBase + 5, 1) != LockResult::granted) return 3;
  // ... which another reader shares.
  const int other = run_in_child([&] {
    OFSTRUCT other_of;
    const HFILE h = OpenFile(name.c_str(), &other_of, OF_READ | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR) return 100;
    return static_cast<int>(lock_region(h, kBase + 5, 1, LockKind::shared));
  });
  if (other != kGranted) return 4;
  return _lclose(reader) == 0 ? 0 : 5;
}

// Root may open every file for writing: as root the check runs as the user nobody, in a child
// that gives up root for good.
TEST_F(ByteLocksTest, ReadOnlyFileFallsBackToSharedLocks) {
  ASSERT_EQ(::chmod(name_.c_str(), 0444), 0);
  const std::string name = name_;
  const bool root = ::geteuid() == 0;
  const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
  if (root) {
    ASSERT_NE(nobody, nullptr) << "no user nobody to run the check as";
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);  // nobody may look into the folder
  }
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  const int code = run_in_child([&] {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) return 10;
    return read_only_file_takes_shared_locks(name);
  });
  EXPECT_EQ(code, 0) << "1 writable, 2 no read open, 3 the exclusive request refused, 4 not shared, "
                        "10 could not become nobody";
}

TEST_F(ByteLocksTest, BadRequests) {
  // No file was opened under this handle number, so all three calls must answer error rather than
  // busy or granted.
  EXPECT_EQ(lock_region(5000, kBase, 1), LockResult::error);
  EXPECT_EQ(unlock_region(5000, kBase, 1), LockResult::error);
  EXPECT_EQ(test_region(5000, kBase, 1), LockResult::error);
  const HFILE h = open();
  ASSERT_NE(h, HFILE_ERROR);
  // An empty range is refused. To fcntl a length of 0 would mean everything up to the end of the
  // file, however far it grows.
  EXPECT_EQ(lock_region(h, kBase, 0), LockResult::error);
  // Offset plus length wraps round to 0 in 64 bits.
  EXPECT_EQ(lock_region(h, UINT64_MAX, 1), LockResult::error);
  // Each value fits a signed 64-bit file offset, but their sum is 2^63, one more than the largest
  // such value.
  EXPECT_EQ(lock_region(h, 1ull << 62, 1ull << 62), LockResult::error);
  EXPECT_EQ(_lclose(h), 0);
}

}  // namespace

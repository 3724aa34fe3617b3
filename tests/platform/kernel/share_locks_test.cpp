// Share modes of both kinds on real files: the flock() kind of local disks and the byte-range
// kind of network file systems, forced here on the local disk so that both always run.
#include "platform/kernel/share_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/byte_locks.h"
#include "platform/kernel/files.h"
#include "platform/kernel/local_disk.h"
#include "tests/platform/kernel/file_test_support.h"
#include "tests/support/scoped_env.h"

namespace {

namespace kernel = kordin::kernel;

constexpr uint64_t kBase = 1'000'000'000;

// Sets KORDIN_SHARE_LOCKS for the test's life.
class ForcedKind {
 public:
  explicit ForcedKind(const char* kind) { env_.set(kind); }

 private:
  kordin::testing::ScopedEnv env_{"KORDIN_SHARE_LOCKS"};
};

class ShareLocksTest : public kordin::test::TempFolder,
                       public ::testing::WithParamInterface<const char*> {
 protected:
  HFILE open(UINT style) {
    OFSTRUCT of;
    return OpenFile(path("t.dat").c_str(), &of, style);
  }
  // What a lock of the share byte from a descriptor of another program would meet: F_UNLCK
  // when free, else the kind of lock held.
  short share_byte_holder() {
    const int fd = ::open(path("t.dat").c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(kernel::kShareModeByte);
    fl.l_len = 1;
    const int r = ::fcntl(fd, F_OFD_GETLK, &fl);
    ::close(fd);
    return r == 0 ? fl.l_type : short{-1};
  }
  // True when another program could take an exclusive flock() now.
  bool flock_free() {
    const int fd = ::open(path("t.dat").c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }
};

// Every pair of share modes, the second open read-only: exclusive modes exclude every other
// open; shared ones let each other in.
TEST_P(ShareLocksTest, ModesExcludeAndAdmitInOneProcess) {
  ForcedKind kind(GetParam());
  write_file("t.dat", "x");
  std::vector<std::pair<UINT, bool>> modes = {{OF_SHARE_DENY_NONE, false},
                                              {OF_SHARE_COMPAT, false},
                                              {OF_SHARE_EXCLUSIVE, true},
                                              {OF_SHARE_DENY_WRITE, true},
                                              {OF_SHARE_DENY_READ, true}};
  for (auto [first, first_exclusive] : modes) {
    for (auto [second, second_exclusive] : modes) {
      OFSTRUCT a, b;
      const HFILE h1 = OpenFile(path("t.dat").c_str(), &a, OF_READWRITE | first);
      ASSERT_NE(h1, HFILE_ERROR);
      const HFILE h2 = OpenFile(path("t.dat").c_str(), &b, OF_READ | second);
      if (first_exclusive || second_exclusive) {
        EXPECT_EQ(h2, HFILE_ERROR) << first << " then " << second;
        EXPECT_EQ(b.nErrCode, DOS_ERROR_SHARING_VIOLATION);
      } else {
        EXPECT_NE(h2, HFILE_ERROR) << first << " then " << second;
        EXPECT_EQ(_lclose(h2), 0);
      }
      EXPECT_EQ(_lclose(h1), 0);
    }
  }
}

// Between programs: a child's exclusive read-only open keeps our opens out until it closes.
TEST_P(ShareLocksTest, AnExclusiveOpenOfAnotherProgram) {
  ForcedKind kind(GetParam());
  write_file("t.dat", "x");
  kordin::test::Child child([&] { return open(OF_READ | OF_SHARE_EXCLUSIVE) != HFILE_ERROR ? 0 : 1; });
  ASSERT_EQ(child.wait_ready(), 0);
  EXPECT_EQ(open(OF_READ | OF_SHARE_DENY_NONE), HFILE_ERROR);
  EXPECT_EQ(open(OF_READWRITE | OF_SHARE_EXCLUSIVE), HFILE_ERROR);
  EXPECT_EQ(child.finish(), 0);
  const HFILE h = open(OF_READWRITE | OF_SHARE_EXCLUSIVE);
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);
}

// The share mode never keeps another open from a record, append or whole-file lock, and holds
// only what its kind says.
TEST_P(ShareLocksTest, RecordLocksOfOthersPassTheShareMode) {
  ForcedKind kind(GetParam());
  const bool ranges = std::string(GetParam()) == "ranges";
  write_file("t.dat", "x");
  const HFILE shared = open(OF_READ | OF_SHARE_DENY_NONE);
  const HFILE other = open(OF_READWRITE | OF_SHARE_DENY_NONE);
  ASSERT_NE(shared, HFILE_ERROR);
  ASSERT_NE(other, HFILE_ERROR);
  EXPECT_EQ(share_byte_holder(), ranges ? F_RDLCK : F_UNLCK);
  EXPECT_EQ(kernel::lock_region(other, kBase, kBase), kernel::LockResult::granted);
  EXPECT_EQ(kernel::unlock_region(other, kBase, kBase), kernel::LockResult::granted);
  EXPECT_EQ(kernel::lock_region(other, kBase + 12, 1), kernel::LockResult::granted);
  _lclose(other);
  _lclose(shared);
  const HFILE exclusive = open(OF_READ | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(exclusive, HFILE_ERROR);
  EXPECT_EQ(share_byte_holder(), ranges ? F_WRLCK : F_UNLCK);
  EXPECT_EQ(flock_free(), ranges);
  // A read-only exclusive open still locks records through its descriptor for locks.
  EXPECT_EQ(kernel::lock_region(exclusive, kBase + 1, 1), kernel::LockResult::granted);
  _lclose(exclusive);
  EXPECT_EQ(share_byte_holder(), F_UNLCK);
  EXPECT_TRUE(flock_free());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShareLocksTest, ::testing::Values("flock", "ranges"),
                         [](const auto& kind) { return std::string(kind.param); });

// Without the switch the kind follows the file system: flock() on the local disk, byte ranges
// on any other (here /proc, which is none of the local disk file systems).
TEST(ShareLockKind, FollowsTheFileSystem) {
  kordin::testing::ScopedEnv automatic("KORDIN_SHARE_LOCKS");
  automatic.unset();
  const int tmp = ::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int proc = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(tmp, 0);
  ASSERT_GE(proc, 0);
  EXPECT_EQ(kernel::share_lock_kind(proc), kernel::ShareLockKind::byte_range);
  if (kernel::on_local_disk(tmp)) {
    EXPECT_EQ(kernel::share_lock_kind(tmp), kernel::ShareLockKind::whole_file);
  }
  ::close(tmp);
  ::close(proc);
}

}  // namespace

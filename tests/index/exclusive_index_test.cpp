// The index of a table opened exclusively: it holds the index lock while open, so no program
// that reads or writes under that lock gets in, and it never locks, checks or re-reads the
// file again; what it writes is a sound index for the next program.
#include <fcntl.h>
#include <unistd.h>

#include "tests/engine/child_process.h"
#include "engine/locks.h"
#include "index/descriptor.h"
#include "index/index_lock.h"
#include "tests/index/index_fixture.h"
#include "tests/index/ntx_builder.h"
#include "tests/index/tree_check.h"

namespace kordin::testing {
namespace {

constexpr off_t kIndexByte = 1000000000;

class ExclusiveIndexTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    DbfBuilder builder({{"CODE", 'C', 6}});
    for (int i = 1; i <= 300; ++i) builder.record({"C" + std::to_string(1000 + i)});
    builder.write(file("codes.dbf"));
  }

  // Whether another program could lock the index byte now, as a reader (F_RDLCK) or a
  // writer: 0 granted, 1 refused.
  int foreign_lock_attempt(short type) {
    const std::string path = file("CODES.NTX");
    ChildProcess child([=](const ChildSide&) {
      const int fd = ::open(path.c_str(), O_RDWR);
      struct flock lock = {};
      lock.l_type = type;
      lock.l_whence = SEEK_SET;
      lock.l_start = kIndexByte;
      lock.l_len = 1;
      return fd < 0 ? 2 : ::fcntl(fd, F_SETLK, &lock) == 0 ? 0 : 1;
    });
    return child.finish();
  }
};

TEST_F(ExclusiveIndexTest, KeepsReadersAndWritersOutAndLeavesASoundIndex) {
  ASSERT_EQ(KDUSEDBF(file("codes.dbf").c_str()), 1);
  ASSERT_GT(KDCREATENTX(file("CODES.NTX").c_str(), "CODE"), 0);
  ASSERT_EQ(KDCLOSE(), -1);
  EXPECT_EQ(foreign_lock_attempt(F_RDLCK), 0) << "nobody holds the index when it is closed";

  ASSERT_EQ(KDUSEDBFEX(file("codes.dbf").c_str()), 1);
  ASSERT_GT(KDUSENTX(file("CODES.NTX").c_str()), 0);
  const int descriptor = engine::current_work_area()->selected_index;
  EXPECT_NE(index::descriptor_at(descriptor)->alone, 0);
  EXPECT_EQ(foreign_lock_attempt(F_RDLCK), 1) << "a reader of another program";
  EXPECT_EQ(foreign_lock_attempt(F_WRLCK), 1) << "a writer of another program";
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(KDAPPENDBLANK(), -1);
    KDREPLSTRING("CODE", ("A" + std::to_string(5000 - i)).c_str());
    ASSERT_EQ(KDWRITE(), -1);
  }
  ASSERT_EQ(KDSEEK("C1150"), -1);
  EXPECT_EQ(KDRECNO(), 150);
  ASSERT_EQ(KDSEEK("A4951"), -1);
  EXPECT_EQ(KDRECNO(), 350);
  ASSERT_EQ(KDTOP(), -1);
  EXPECT_EQ(KDRECNO(), 350) << "the smallest key was appended last";
  EXPECT_EQ(index::descriptor_at(descriptor)->lock_held, 0) << "a move leaves no lock behind";
  ASSERT_EQ(KDCLOSE(), -1);

  EXPECT_EQ(foreign_lock_attempt(F_WRLCK), 0) << "the lock ends with the file";
  const TreeReport report = check_tree(file("CODES.NTX"));
  EXPECT_EQ(report.problem, "");
  EXPECT_EQ(report.entries.size(), 350u);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

// Another program holding the index lock when an exclusive table's index is kept alone: the
// index then shares as any other, locking, checking and re-reading as it goes.
TEST_F(ExclusiveIndexTest, AnIndexLockedElsewhereSharesAsUsual) {
  ASSERT_EQ(KDUSEDBF(file("codes.dbf").c_str()), 1);
  ASSERT_GT(KDCREATENTX(file("CODES.NTX").c_str(), "CODE"), 0);
  ASSERT_EQ(KDCLOSE(), -1);
  const int other = open_file(file("CODES.NTX"));  // another open of the file, as a program's
  const int mine = open_file(file("CODES.NTX"));
  ASSERT_EQ(index::lock_index(other), 0);
  index::keep_index_alone(mine);
  EXPECT_EQ(index::descriptor_at(mine)->alone, 0);
  EXPECT_EQ(index::lock_index(mine), engine::kLockBusy) << "it still locks";
  ASSERT_EQ(index::release_index(other), 0);
  index::keep_index_alone(mine);
  EXPECT_NE(index::descriptor_at(mine)->alone, 0);
  EXPECT_EQ(index::lock_index(other), engine::kLockBusy) << "now it holds the lock for good";
  EXPECT_EQ(index::lock_index(mine), 0);
  EXPECT_EQ(index::release_index(mine), 0);
  EXPECT_EQ(index::lock_index(other), engine::kLockBusy) << "a release keeps it";
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

}  // namespace
}  // namespace kordin::testing

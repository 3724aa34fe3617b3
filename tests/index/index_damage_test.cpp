// An index whose pages may not agree with its header is marked in its header for rebuild: the
// mark survives the program, every open reports it (908), nothing reads or changes the index
// meanwhile, and a reindex mends it from the key expression the header kept.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "index/descriptor.h"
#include "index/index_damage.h"
#include "tests/engine/child_process.h"
#include "tests/index/index_fixture.h"

namespace kordin::testing {
namespace {

class IndexDamageTest : public IndexTest {
 protected:
  void make_table() {
    DbfBuilder builder({{"NAME", 'C', 10}});
    for (int n = 1; n <= 120; ++n) builder.record({"N" + std::to_string(1000 + n)});
    builder.write(file("names.dbf"));
    ASSERT_GT(KDUSEDBF(file("names.dbf").c_str()), 0);
    ASSERT_GT(KDCREATENTX(file("names.ntx").c_str(), "NAME"), 0);
  }

  std::string index_bytes() {
    std::ifstream in(file("names.ntx"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(IndexDamageTest, AMarkedIndexIsReportedUntilAReindexMendsIt) {
  make_table();
  const std::string sound = index_bytes();
  index::mark_for_rebuild(*index::descriptor_at(KDNTXCURRENT() - 1));
  const std::string marked = index_bytes();
  ASSERT_EQ(marked.size(), sound.size());
  EXPECT_EQ(marked.substr(0, 2), std::string("\xF6\0", 2)) << "a signature no reader accepts";
  EXPECT_EQ(marked.substr(2), sound.substr(2)) << "the key expression and the tree stay";
  KDCLOSEALL();
  errors();

  ASSERT_GT(KDUSEDBF(file("names.dbf").c_str()), 0);
  const int16_t number = KDUSENTX(file("names.ntx").c_str());
  ASSERT_GT(number, 0) << "it opens, so that it can be rebuilt";
  EXPECT_EQ(errors(), (std::vector<int>{908}));
  EXPECT_EQ(KDSEEK("N1050"), 0);
  EXPECT_EQ(KDAPPENDBLANK(), 0) << "no key goes into a damaged index";
  EXPECT_EQ(KDNUMRECS(), 120);
  EXPECT_EQ(errors(), (std::vector<int>{908, 908}));

  EXPECT_EQ(KDREINDEX(), -1);
  EXPECT_EQ(index_bytes().substr(0, 2), sound.substr(0, 2));
  EXPECT_NE(KDTESTNTX(number), 0);
  EXPECT_EQ(KDSEEK("N1050"), -1);
  EXPECT_EQ(KDRECNO(), 50);
  EXPECT_EQ(KDAPPENDBLANK(), -1);
  EXPECT_EQ(errors(), std::vector<int>{});
}

// The mark also stands in the file while another program changes the tree's shape under the
// index lock: an open meanwhile takes the index as sound, and reads it once the change is done.
TEST_F(IndexDamageTest, AMarkUnderAnotherProgramsLockIsAChangeUnderWay) {
  make_table();
  KDCLOSEALL();
  const std::string index = file("names.ntx");
  ChildProcess child([&](const ChildSide& side) {
    const int fd = ::open(index.c_str(), O_RDWR);
    struct flock lock{};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 1000000000;
    lock.l_len = 1;
    if (fd < 0 || ::fcntl(fd, F_SETLK, &lock) != 0) return 1;
    char signature[2];
    if (::pread(fd, signature, 2, 0) != 2 || ::pwrite(fd, "\xF6\0", 2, 0) != 2) return 2;
    side.ready();
    side.wait_release();
    if (::pwrite(fd, signature, 2, 0) != 2) return 3;
    ::close(fd);  // and the lock with it
    return 0;
  });
  ASSERT_TRUE(child.wait_ready());
  KDLOCKRETRY(0, 0);
  ASSERT_GT(KDUSEDBF(file("names.dbf").c_str()), 0);
  const int16_t number = KDUSENTX(index.c_str());
  ASSERT_GT(number, 0);
  EXPECT_EQ(errors(), std::vector<int>{}) << "not damaged: a change under way";
  child.release();
  EXPECT_EQ(child.finish(), 0);
  KDLOCKRETRY(0, 1);
  EXPECT_EQ(KDSEEK("N1050"), -1);
  EXPECT_EQ(KDRECNO(), 50);
  EXPECT_NE(KDTESTNTX(number), 0);
  EXPECT_EQ(errors(), std::vector<int>{});
}

}  // namespace
}  // namespace kordin::testing

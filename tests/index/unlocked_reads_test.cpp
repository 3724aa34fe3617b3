// Reading an index without its lock: the pages held (buffers and kept copies) serve while the
// update counter has not moved, a page that must come from the file is read under the lock,
// and another program's update is seen by the next read, wherever it is noticed.
#include "tests/engine/child_process.h"
#include "engine/engine_state.h"
#include "index/descriptor.h"
#include "tests/index/index_fixture.h"
#include "index/index_lock.h"
#include "index/key_insert.h"
#include "tests/index/ntx_builder.h"
#include "index/ntx_page.h"
#include "index/page_cache.h"
#include "index/page_io.h"
#include "platform/kernel/files.h"
#include "tests/support/services.h"

namespace kordin::testing {
namespace {

class UnlockedReadsTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    const HFILE probe = _lcreat(file("probe.dat").c_str(), 0);
    const bool local = probe != HFILE_ERROR && kernel::file_is_local(probe);
    _lclose(probe);
    KORDIN_REQUIRE_SERVICE("local disk", local, "reads lock on every file system but a local disk");
  }

  // About 80 pages: the root is a branch.
  int open_numbered(const std::string& name) {
    path_ = file(name);
    NtxBuilder builder(10, "KEY");
    builder.tree(numbered_entries(3000, 10));
    builder.write(path_);
    return open_file(path_);
  }

  static uint32_t root(int descriptor) {
    return index::header_root(index::descriptor_at(descriptor)->header);
  }

  // The first key byte of the root as read_page gives it.
  static uint8_t root_key_byte(int descriptor) {
    const int buffer = index::take_buffer(descriptor);
    EXPECT_GE(buffer, 0);
    index::PageBuffer& page = *index::buffer_at(buffer);
    EXPECT_EQ(index::read_page(*index::descriptor_at(descriptor), root(descriptor), page), 0);
    EXPECT_FALSE(index::page_is_leaf(page.page));
    const uint8_t byte = index::item_key(page.page, 0)[0];
    index::give_back_buffer(buffer);
    return byte;
  }

  // Another program changes the root's first key byte, counting the change when asked.
  void change_root_in_file(int descriptor, uint8_t byte, bool count) {
    std::vector<uint8_t> bytes = read_file(path_);
    const uint8_t* page = bytes.data() + root(descriptor);
    bytes[static_cast<size_t>(index::item_key(page, 0) - bytes.data())] = byte;
    if (count) bytes[2] = static_cast<uint8_t>(bytes[2] + 1);
    write_file(path_, bytes);
  }

  static bool locked(int descriptor) { return index::descriptor_at(descriptor)->lock_held != 0; }

  static int insert(int descriptor, const std::string& key, uint32_t record) {
    std::string padded = key;
    padded.resize(10, ' ');
    return index::insert_key(descriptor, reinterpret_cast<const uint8_t*>(padded.data()), record);
  }

  std::string path_;
};

TEST_F(UnlockedReadsTest, AKeptCopyStandsUntilTheCounterMoves) {
  const int d = open_numbered("a.ntx");
  ASSERT_EQ(index::lock_index(d), 0);
  const uint8_t original = root_key_byte(d);
  ASSERT_EQ(index::release_index(d), 0);
  change_root_in_file(d, 'X', false);
  ASSERT_EQ(index::check_index(d, index::Reading::exact, 0), 0);
  EXPECT_FALSE(locked(d));
  EXPECT_EQ(root_key_byte(d), original);  // as the cached pages do without a new version
  change_root_in_file(d, 'X', true);
  ASSERT_EQ(index::check_index(d, index::Reading::exact, 0), 0);
  EXPECT_TRUE(locked(d));  // the header differed: settled under the lock
  EXPECT_EQ(root_key_byte(d), 'X');
  ASSERT_EQ(index::release_index(d), 0);
  EXPECT_TRUE(errors().empty());
}

// A second handle on the file conflicts like another program.
TEST_F(UnlockedReadsTest, PagesHeldAreReadWhileAnotherProgramHoldsTheLock) {
  KDLOCKRETRY(1, 0);  // a busy lock answers at once
  const int d = open_numbered("b.ntx");
  const int other = open_file(path_);
  ASSERT_EQ(index::index_top(d), index::kOnKey);
  EXPECT_TRUE(locked(d));  // its pages came from the file
  ASSERT_EQ(index::release_index(d), 0);
  ASSERT_EQ(index::lock_index(other), 0);
  ASSERT_EQ(index::index_top(d), index::kOnKey);
  EXPECT_EQ(index::index_skip(d, 5), 5);
  EXPECT_EQ(index::current_record(d), 6u);
  EXPECT_FALSE(locked(d));
  // The last key's leaf was never read: it needs the lock, which is busy.
  EXPECT_EQ(seek(d, "K3000"), index::kSeekBusy);
  ASSERT_EQ(index::release_index(other), 0);
  EXPECT_EQ(seek(d, "K3000"), index::kSeekPartial);
  EXPECT_TRUE(locked(d));
  EXPECT_TRUE(errors().empty());
}

TEST_F(UnlockedReadsTest, AnotherProgramsUpdateIsSeenByTheNextRead) {
  const int d = open_numbered("c.ntx");
  const int other = open_file(path_);
  ASSERT_EQ(seek(d, "K0100"), index::kSeekPartial);
  ASSERT_EQ(index::release_index(d), 0);
  ASSERT_EQ(insert(other, "K0000", 3001), index::kKeyDone);
  ASSERT_EQ(insert(other, "K0100", 3002), index::kKeyDone);
  ASSERT_EQ(index::release_index(other), 0);
  // The skip goes on from the same entry, found again in the changed tree.
  EXPECT_EQ(index::index_skip(d, 1), 1);
  EXPECT_EQ(index::current_record(d), 3002u);
  ASSERT_EQ(index::index_top(d), index::kOnKey);
  EXPECT_EQ(index::current_record(d), 3001u);
  ASSERT_EQ(index::release_index(d), 0);
  EXPECT_TRUE(errors().empty());
}

// A walk in lock mode 2 may go on with what it read a moment ago; when it then needs a page
// from the file and finds the index changed, it starts over from where it was, under the lock.
TEST_F(UnlockedReadsTest, AChangeFoundWhileAWalkReadsAPageStartsTheSkipOver) {
  DbfBuilder table({{"KEY", 'C', 10}});
  for (int r = 1; r <= 20; ++r) table.record({numbered_entries(r, 10).back().key});
  table.write(file("codes.dbf"));
  path_ = file("codes.ntx");
  NtxBuilder builder(10, "KEY");
  builder.tree(numbered_entries(20, 10), 4);
  builder.write(path_);
  KDSETLOCKS(0);
  ASSERT_EQ(KDUSEDBF(file("codes.dbf").c_str()), 1);
  const int d = KDUSENTX(path_.c_str()) - 1;
  ASSERT_GE(d, 0);
  ASSERT_EQ(index::index_top(d), index::kOnKey);
  ASSERT_EQ(index::release_index(d), 0);
  // Another process: a write of this one would end the walk's reuse at once.
  ChildProcess child([this](const ChildSide&) {
    const int other = open_file(path_);
    const bool done = insert(other, "K0003", 20) == index::kKeyDone;
    return done && index::release_index(other) == 0 ? 0 : 1;
  });
  ASSERT_EQ(child.finish(), 0);
  EXPECT_EQ(index::index_skip(d, 10), 10);
  EXPECT_EQ(index::current_record(d), 10u);  // K0003 of record 20 came in before it
  index::release_index(d);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing

// The copies of branch pages kept beyond the page cache: used only under the index lock, and
// never once the file may differ from them.
#include "engine/engine_state.h"
#include "index/descriptor.h"
#include "index/index_fixture.h"
#include "index/index_lock.h"
#include "index/ntx_builder.h"
#include "index/ntx_page.h"
#include "index/page_cache.h"
#include "index/page_io.h"

namespace kordin::testing {
namespace {

class BranchPagesTest : public IndexTest {
 protected:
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

  std::string path_;
};

TEST_F(BranchPagesTest, AKeptCopyStandsUntilTheCounterMoves) {
  const int d = open_numbered("a.ntx");
  ASSERT_EQ(index::lock_index(d), 0);
  const uint8_t original = root_key_byte(d);
  ASSERT_EQ(index::release_index(d), 0);
  change_root_in_file(d, 'X', false);
  ASSERT_EQ(index::lock_index(d), 0);
  EXPECT_EQ(root_key_byte(d), original);  // as the cached pages do without a new version
  ASSERT_EQ(index::release_index(d), 0);
  change_root_in_file(d, 'X', true);
  ASSERT_EQ(index::lock_index(d), 0);
  EXPECT_EQ(root_key_byte(d), 'X');
  ASSERT_EQ(index::release_index(d), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(BranchPagesTest, WithoutTheLockThePageComesFromTheFile) {
  const int d = open_numbered("b.ntx");
  ASSERT_EQ(index::lock_index(d), 0);
  root_key_byte(d);
  ASSERT_EQ(index::release_index(d), 0);
  change_root_in_file(d, 'X', false);
  EXPECT_EQ(root_key_byte(d), 'X');
  EXPECT_TRUE(errors().empty());
}

TEST_F(BranchPagesTest, AWrittenPageIsReadBackAsWritten) {
  const int d = open_numbered("c.ntx");
  ASSERT_EQ(index::lock_index(d), 0);
  const int buffer = index::take_buffer(d);
  ASSERT_GE(buffer, 0);
  index::IndexDescriptor& entry = *index::descriptor_at(d);
  index::PageBuffer& page = *index::buffer_at(buffer);
  ASSERT_EQ(index::read_page(entry, root(d), page), 0);
  index::page_item(page.page, 0)[index::kKeyOffset] = 'Y';
  ASSERT_EQ(index::write_page(entry, page), 0);
  index::give_back_buffer(buffer);
  EXPECT_EQ(root_key_byte(d), 'Y');
  ASSERT_EQ(index::release_index(d), 0);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing

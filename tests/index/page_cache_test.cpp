// The page cache across indexes, the free list and file growth, and the update counter that
// makes another program's changes visible.
#include <cstring>

#include "engine/engine_state.h"
#include "index/descriptor.h"
#include "tests/index/index_fixture.h"
#include "index/index_lock.h"
#include "tests/index/ntx_builder.h"
#include "index/page_cache.h"
#include "index/page_io.h"

namespace kordin::testing {
namespace {

class PageCacheTest : public IndexTest {
 protected:
  int open_numbered(const std::string& name, int keys) {
    NtxBuilder builder(10, "KEY");
    builder.tree(numbered_entries(keys, 10));
    builder.write(file(name));
    return open_file(file(name));
  }
  static int cached(int descriptor) { return index::descriptor_at(descriptor)->cache_count; }
};

TEST_F(PageCacheTest, IndexesShareThePoolAndEvictTheirOldestPages) {
  // About 80 pages each: together far more than the 63 buffers of the pool.
  const int first = open_numbered("a.ntx", 3000);
  const int second = open_numbered("b.ntx", 3000);
  std::vector<uint32_t> all(3000);
  for (uint32_t i = 0; i < 3000; ++i) all[i] = i + 1;
  EXPECT_EQ(walk(first), all);
  const int first_cached = cached(first);
  EXPECT_GT(first_cached, 50);
  EXPECT_EQ(walk(second), all);
  EXPECT_LT(cached(first), first_cached);  // the second walk took the first index's pages
  EXPECT_LE(cached(first) + cached(second), engine::engine().page_buffers.count());
  EXPECT_EQ(walk(first), all);  // and it still walks right after losing them
  EXPECT_EQ(walk_backwards(second), all);
  EXPECT_TRUE(errors().empty());
  // Closing gives every buffer back.
  index::close_index(first);
  index::close_index(second);
  const engine::SlotTable& pool = engine::engine().page_buffers;
  int free_buffers = 0;
  for (int i = pool.first_free(); i < pool.count() && free_buffers <= pool.count(); ++free_buffers) {
    i = base::get_u16(pool.record(i));
  }
  EXPECT_EQ(free_buffers, pool.count());
}

TEST_F(PageCacheTest, FreedPagesAreReusedBeforeTheFileGrows) {
  const int d = open_numbered("c.ntx", 100);
  index::IndexDescriptor& entry = *index::descriptor_at(d);
  const uint32_t length = static_cast<uint32_t>(index::index_file_length(entry));
  EXPECT_EQ(index::allocate_page(entry), length);
  EXPECT_EQ(index::allocate_page(entry), length + 1024);
  // Free the first page: it heads the list, its first bytes keep the old head (none).
  const int buffer = index::take_buffer(d);
  ASSERT_GE(buffer, 0);
  ASSERT_EQ(index::read_page(entry, 1024, *index::buffer_at(buffer)), 0);
  ASSERT_EQ(index::free_page(entry, *index::buffer_at(buffer)), 0);
  EXPECT_EQ(index::header_free_list(entry.header), 1024u);
  EXPECT_EQ(index::allocate_page(entry), 1024u);
  EXPECT_EQ(index::header_free_list(entry.header), 0u);
  EXPECT_EQ(index::allocate_page(entry), length + 2048);
  index::give_back_buffer(buffer);
  // A free-list link into nowhere is damage, not a new page.
  index::set_header_free_list(entry.header, 1024 * 900);
  EXPECT_EQ(index::allocate_page(entry), 0u);
  EXPECT_EQ(errors(), std::vector<int>{908});
}

// The item of `key` in the file's bytes (key length 20): its record number's offset.
size_t record_offset_of(const std::vector<uint8_t>& bytes, const std::string& key) {
  const auto at = std::search(bytes.begin() + 1024, bytes.end(), key.begin(), key.end());
  return static_cast<size_t>(at - bytes.begin()) - 4;
}

TEST_F(PageCacheTest, AnotherProgramsChangeIsSeenAtTheNextLock) {
  const std::string path = copy_peer("custname.ntx");
  const int d = open_file(path);
  const std::string smith = "SMITH               ";
  ASSERT_EQ(seek(d, smith), index::kSeekExact);
  EXPECT_EQ(index::current_record(d), 39u);
  ASSERT_EQ(index::release_index(d), 0);

  // Another program points the key at record 77 and counts the change.
  std::vector<uint8_t> bytes = read_file(path);
  const size_t record = record_offset_of(bytes, smith);
  bytes[record] = 77;
  write_file(path, bytes);
  ASSERT_EQ(seek(d, smith), index::kSeekExact);
  EXPECT_EQ(index::current_record(d), 39u);  // without a new version our cached page stands
  ASSERT_EQ(index::release_index(d), 0);
  bytes[2] = static_cast<uint8_t>(bytes[2] + 1);
  write_file(path, bytes);
  ASSERT_EQ(seek(d, smith), index::kSeekExact);
  EXPECT_EQ(index::current_record(d), 77u);
  EXPECT_EQ(index::descriptor_at(d)->known_version, base::get_u16(bytes.data() + 2));
  EXPECT_TRUE(errors().empty());
}

TEST_F(PageCacheTest, TheLockIsHeldUntilReleased) {
  KDLOCKRETRY(1, 0);  // a busy lock answers at once
  const std::string path = copy_peer("custname.ntx");
  const int d = open_file(path);
  const int other = open_file(path);  // a second handle conflicts like another program
  ASSERT_EQ(index::index_top(d), index::kOnKey);
  EXPECT_EQ(index::lock_index(other), -2);
  EXPECT_EQ(index::index_top(other), -2);
  ASSERT_EQ(index::release_index(d), 0);
  EXPECT_EQ(index::index_top(other), index::kOnKey);
  EXPECT_EQ(index::lock_index(d), -2);
  EXPECT_EQ(index::index_skip(d, 1), 1);  // the pages it holds need no lock to be read
  index::release_index(other);
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing

// insert_key and delete_key on indexes of every page shape, checked against an in-memory model
// and by a consistency walk over the file itself.
#include <random>
#include <set>

#include "tests/index/index_fixture.h"
#include "index/index_lock.h"
#include "index/key_delete.h"
#include "index/key_insert.h"
#include "tests/index/ntx_builder.h"
#include "index/ntx_page.h"
#include "index/page_path.h"
#include "tests/index/tree_check.h"

namespace kordin::testing {
namespace {

using index::Geometry;

struct Shape {
  int key_length;
  int half;  // 0: the sizing rule
};

class KeyTreeTest : public IndexTest {
 protected:
  // An empty index (one empty root page) of this shape, opened on no table.
  int empty_index(const Shape& shape) {
    NtxBuilder builder(shape.key_length, "KEY");
    if (shape.half > 0) {
      builder.half(static_cast<uint16_t>(shape.half)).maximum(static_cast<uint16_t>(2 * shape.half));
    }
    builder.root(builder.page({}));
    path_ = file("keys.ntx");
    builder.write(path_);
    length_ = shape.key_length;
    return open_file(path_);
  }

  std::string padded(std::string key) const {
    key.resize(static_cast<size_t>(length_), ' ');
    return key;
  }
  static const uint8_t* bytes(const std::string& key) {
    return reinterpret_cast<const uint8_t*>(key.data());
  }
  int insert(int d, const std::string& key, uint32_t record) {
    return index::insert_key(d, bytes(padded(key)), record);
  }
  int remove(int d, const std::string& key, uint32_t record) {
    return index::delete_key(d, bytes(padded(key)), record);
  }

  // Writes everything back and walks the file; the entries must be the model's.
  void expect_consistent(int d, const std::set<TreeEntry>& model) {
    ASSERT_EQ(index::release_index(d), 0);
    const TreeReport report = check_tree(path_);
    ASSERT_EQ(report.problem, "");
    ASSERT_EQ(report.entries, std::vector<TreeEntry>(model.begin(), model.end()));
    std::vector<uint32_t> records;
    for (const TreeEntry& e : model) records.push_back(e.record);
    EXPECT_EQ(walk(d), records);
    EXPECT_EQ(walk_backwards(d), records);
    for (const TreeEntry& e : model) {
      ASSERT_EQ(index::index_seek_record(d, bytes(e.key), e.key.size(), e.record),
                index::kSeekExact) << e.key << " " << e.record;
    }
  }

  std::string path_;
  int length_ = 0;
};

// Random inserts and deletes, duplicates among them, until the tree is emptied again.
TEST_F(KeyTreeTest, RandomUpdatesMatchTheModel) {
  for (const Shape& shape : {Shape{10, 0}, Shape{8, 1}, Shape{20, 2}, Shape{338, 1}}) {
    SCOPED_TRACE(shape.key_length);
    const int d = empty_index(shape);
    ASSERT_GE(d, 0);
    std::mt19937 random(static_cast<unsigned>(shape.key_length));
    std::set<TreeEntry> model;
    const int operations = shape.half == 0 ? 3000 : 800;
    for (int i = 1; i <= operations; ++i) {
      const std::string key = padded("W" + std::to_string(random() % 40));
      const uint32_t record = 1 + random() % 300;
      const bool present = model.count({key, record}) > 0;
      if (random() % 3 != 0) {
        ASSERT_EQ(insert(d, key, record), present ? index::kKeyPresent : index::kKeyDone);
        model.insert({key, record});
      } else {
        ASSERT_EQ(remove(d, key, record), present ? index::kKeyDone : index::kKeyNotPresent);
        model.erase({key, record});
      }
      if (i % 200 == 0) {
        ASSERT_NO_FATAL_FAILURE(expect_consistent(d, model));
      }
    }
    ASSERT_NO_FATAL_FAILURE(expect_consistent(d, model));
    while (!model.empty()) {
      // Delete from the middle, so that branch entries and separators are taken out too.
      auto middle = std::next(model.begin(), static_cast<long>(model.size() / 2));
      ASSERT_EQ(remove(d, middle->key, middle->record), index::kKeyDone);
      model.erase(middle);
      if (model.size() % 97 == 0) {
        ASSERT_NO_FATAL_FAILURE(expect_consistent(d, model));
      }
    }
    ASSERT_NO_FATAL_FAILURE(expect_consistent(d, model));
    const TreeReport report = check_tree(path_);
    EXPECT_EQ(report.tree_pages, 1);  // the empty root stays
    index::close_index(d);
    EXPECT_TRUE(errors().empty());
  }
}

// Two keys a page: every insert into a full page splits it, at every level.
TEST_F(KeyTreeTest, LongKeysSplitIntoATreeOfHeightThree) {
  const int d = empty_index({338, 1});
  std::set<TreeEntry> model;
  for (uint32_t r = 1; r <= 8; ++r) {
    const std::string key = padded("K" + std::to_string(10 - r));  // descending: splits at 0
    ASSERT_EQ(insert(d, key, r), index::kKeyDone);
    model.insert({key, r});
  }
  ASSERT_NO_FATAL_FAILURE(expect_consistent(d, model));
  EXPECT_EQ(check_tree(path_).height, 3);
  EXPECT_TRUE(errors().empty());
}

TEST_F(KeyTreeTest, DuplicateKeysStayInRecordOrder) {
  const int d = empty_index({10, 0});
  EXPECT_EQ(insert(d, "A", 9), index::kKeyDone);
  EXPECT_EQ(insert(d, "A", 4), index::kKeyDone);
  EXPECT_EQ(insert(d, "A", 4), index::kKeyPresent);
  EXPECT_EQ(walk(d), (std::vector<uint32_t>{4, 9}));
  EXPECT_EQ(remove(d, "A", 7), index::kKeyNotPresent);
  EXPECT_EQ(remove(d, "B", 4), index::kKeyNotPresent);
}

TEST_F(KeyTreeTest, DeletingTheOnlyKeyLeavesAnEmptyRoot) {
  const int d = empty_index({10, 0});
  ASSERT_EQ(insert(d, "ONLY", 1), index::kKeyDone);
  ASSERT_EQ(remove(d, "ONLY", 1), index::kKeyDone);
  ASSERT_EQ(index::release_index(d), 0);
  const TreeReport report = check_tree(path_);
  EXPECT_EQ(report.problem, "");
  EXPECT_EQ(report.tree_pages, 1);
  EXPECT_EQ(report.free_pages, 0);
  EXPECT_EQ(index::index_top(d), index::kEmptyIndex);
}

// An emptied leaf goes to the free list; the next page needed takes its address and the file
// does not grow.
TEST_F(KeyTreeTest, FreedLeavesAreReusedBeforeTheFileGrows) {
  const int d = empty_index({8, 1});
  for (uint32_t r = 1; r <= 3; ++r) ASSERT_EQ(insert(d, "K" + std::to_string(r), r), 0);
  ASSERT_EQ(index::release_index(d), 0);
  const auto pages = std::filesystem::file_size(path_) / 1024;
  // K1 was alone in the left leaf under a root holding K2: the leaf and the root both go, and
  // the right leaf becomes the root.
  ASSERT_EQ(remove(d, "K1", 1), index::kKeyDone);
  ASSERT_EQ(index::release_index(d), 0);
  TreeReport report = check_tree(path_);
  ASSERT_EQ(report.problem, "");
  EXPECT_EQ(report.free_pages, 2);
  EXPECT_EQ(report.height, 1);
  for (uint32_t r = 4; r <= 5; ++r) ASSERT_EQ(insert(d, "K" + std::to_string(r), r), 0);
  ASSERT_EQ(index::release_index(d), 0);
  report = check_tree(path_);
  ASSERT_EQ(report.problem, "");
  EXPECT_EQ(report.free_pages, 0);
  EXPECT_EQ(std::filesystem::file_size(path_) / 1024, pages);
}

// Changed pages pushed out of the few page buffers during a long run of updates wait, parked,
// for the release; the file then holds every one of them and the new version.
TEST_F(KeyTreeTest, ChangedPagesWaitForTheRelease) {
  const int d = empty_index({338, 1});  // two keys a page: hundreds of pages
  const auto before = std::filesystem::file_size(path_);
  std::set<TreeEntry> model;
  for (uint32_t r = 1; r <= 400; ++r) {
    const std::string key = padded("K" + std::to_string(100000 + r * 7919 % 1000));
    ASSERT_EQ(insert(d, key, r), index::kKeyDone);
    model.insert({key, r});
  }
  const auto held = static_cast<uintmax_t>(index::descriptor_at(d)->file_length);
  EXPECT_EQ(std::filesystem::file_size(path_), before);  // not one page written yet
  EXPECT_EQ(read_file(path_)[2], 0);  // nor the header
  ASSERT_NO_FATAL_FAILURE(expect_consistent(d, model));  // releases first
  EXPECT_EQ(std::filesystem::file_size(path_), held);
  EXPECT_TRUE(errors().empty());
}

// Every update stores the known version + 1 in the header once the index is released.
TEST_F(KeyTreeTest, UpdatesAdvanceTheVersion) {
  const int d = empty_index({10, 0});
  const uint16_t before = index::descriptor_at(d)->known_version;
  ASSERT_EQ(insert(d, "A", 1), 0);
  ASSERT_EQ(insert(d, "B", 2), 0);
  ASSERT_EQ(index::release_index(d), 0);
  std::ifstream in(path_, std::ios::binary);
  uint8_t header[4];
  in.read(reinterpret_cast<char*>(header), 4);
  EXPECT_EQ(header[2] | (header[3] << 8), before + 1);
  ASSERT_EQ(remove(d, "A", 1), 0);
  ASSERT_EQ(index::release_index(d), 0);
  EXPECT_EQ(index::descriptor_at(d)->known_version, before + 2);
}

// Entries of other programs: equal keys out of record order are still found and kept.
TEST_F(KeyTreeTest, RunsOutOfRecordOrderAreHandled) {
  NtxBuilder builder(10, "KEY");
  builder.tree({{"A", 1}, {"SAME", 9}, {"SAME", 2}, {"SAME", 5}, {"Z", 3}}, 2);
  path_ = file("peer.ntx");
  length_ = 10;
  builder.write(path_);
  const int d = open_file(path_);
  EXPECT_EQ(insert(d, "SAME", 2), index::kKeyPresent);
  EXPECT_EQ(remove(d, "SAME", 5), index::kKeyDone);
  EXPECT_EQ(insert(d, "SAME", 7), index::kKeyDone);
  EXPECT_EQ(remove(d, "SAME", 9), index::kKeyDone);
  const std::vector<uint32_t> records = walk(d);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records.front(), 1u);
  EXPECT_EQ(records.back(), 3u);
  EXPECT_EQ(std::set<uint32_t>(records.begin() + 1, records.end() - 1), (std::set<uint32_t>{2, 7}));
  EXPECT_TRUE(errors().empty());
}

// Pages of 338-byte keys hold two items and, in their last slot, room for a child only: an
// insert that would take that slot gives it the right-most child and takes the child's slot.
TEST_F(KeyTreeTest, TheShortLastSlotTakesTheRightMostChild) {
  const Geometry geometry{338, 346, 2, 1};
  uint8_t page[index::kPageSize];
  index::format_page(page, geometry);
  std::vector<uint8_t> item(346, 'A');
  base::put_u32(item.data(), 0);
  ASSERT_EQ(index::insert_item(page, geometry, 0, item.data()), 0);
  index::set_item_child(page, 1, 0x1234);  // as in a branch page
  item[8] = 'B';
  ASSERT_EQ(index::insert_item(page, geometry, 1, item.data()), 0);
  EXPECT_EQ(index::page_count(page), 2);
  EXPECT_EQ(index::item_key(page, 0)[0], 'A');
  EXPECT_EQ(index::item_key(page, 1)[0], 'B');
  EXPECT_EQ(index::item_child(page, 2), 0x1234u);
  EXPECT_EQ(index::slot_offset(page, 2), 8 + 2 * 346);  // the short slot
  EXPECT_EQ(index::check_page(page, geometry), 0);
  EXPECT_TRUE(errors().empty());
}

// Updates of a damaged file stop with the reader's numbered error, never a crash or a hang.
TEST_F(KeyTreeTest, DamagedPagesStopUpdatesWithNumberedErrors) {
  struct Case {
    const char* what;
    int error;
  };
  for (const Case& c : {Case{"beyond the end", 924}, Case{"the root itself", 908},
                        Case{"count", 930}}) {
    SCOPED_TRACE(c.what);
    NtxBuilder builder(10, "KEY");
    builder.tree(numbered_entries(120, 10));
    const uint32_t root = builder.bytes()[4] | (builder.bytes()[5] << 8);
    uint8_t* page = builder.page_bytes(root);
    const uint32_t first_slot = page[2] | (page[3] << 8);
    const uint32_t child = page[first_slot] | (page[first_slot + 1] << 8);
    if (c.error == 924) builder.put32(root + first_slot, 200 * 1024);
    if (c.error == 908) builder.put32(root + first_slot, root);
    if (c.error == 930) builder.put16(child, 51);
    path_ = file("damaged.ntx");
    length_ = 10;
    builder.write(path_);
    const int d = open_file(path_);
    ASSERT_GE(d, 0);
    EXPECT_EQ(insert(d, "K0001", 500), index::kKeyFailed);
    EXPECT_EQ(remove(d, "K0002", 2), index::kKeyFailed);
    const std::vector<int> reported = errors();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0], c.error);
    index::close_index(d);
  }
}

}  // namespace
}  // namespace kordin::testing

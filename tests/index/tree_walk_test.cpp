// Walks and seeks on trees built byte by byte: shapes, clamping, duplicates, damage.
#include <numeric>

#include "tests/index/index_fixture.h"
#include "tests/index/ntx_builder.h"
#include "index/ntx_layout.h"

namespace kordin::testing {
namespace {

std::vector<uint32_t> one_to(uint32_t n) {
  std::vector<uint32_t> records(n);
  std::iota(records.begin(), records.end(), 1u);
  return records;
}

class TreeWalkTest : public IndexTest {
 protected:
  // Returns what open_file gives: a descriptor, or -1 when the file is refused. Tests that take
  // the default name write the same file again, so an index must be closed before the next one is
  // built.
  int open_built(NtxBuilder& builder, const std::string& name = "t.ntx") {
    builder.write(file(name));
    return open_file(file(name));
  }
};

// Walks both ways must give the same records. With 10-byte keys, 50 fill a page and 51 need a
// second level. At 2 keys a page two levels hold at most 2 + 3 * 2 = 8 keys, so 13 need a third;
// at 3 a page three levels hold 63, so 200 need a fourth.
TEST_F(TreeWalkTest, TreesOfEveryHeightWalkInOrder) {
  struct Case { int key_length, keys, per_page; };
  // 338 gives 2 keys a page: 13 keys need three levels.
  for (const Case& c : {Case{10, 1, 0}, Case{10, 50, 0}, Case{10, 51, 0}, Case{10, 3000, 0},
                        Case{338, 13, 0}, Case{20, 200, 3}}) {
    NtxBuilder builder(c.key_length, "KEY");
    builder.tree(numbered_entries(c.keys, c.key_length), c.per_page);
    const int descriptor = open_built(builder);
    ASSERT_GE(descriptor, 0);
    const auto expected = one_to(static_cast<uint32_t>(c.keys));
    EXPECT_EQ(walk(descriptor), expected) << c.keys;
    EXPECT_EQ(walk_backwards(descriptor), expected) << c.keys;
    index::close_index(descriptor);
  }
  EXPECT_TRUE(errors().empty());
}

// The root is a page with no keys, which is valid and not damage: moves to either end answer
// kEmptyIndex, a skip moves 0 and a seek is past the end.
TEST_F(TreeWalkTest, AnEmptyIndexHasNoKeys) {
  NtxBuilder builder(10, "KEY");
  builder.root(builder.page({}));
  const int descriptor = open_built(builder);
  EXPECT_EQ(index::index_top(descriptor), index::kEmptyIndex);
  EXPECT_EQ(index::index_bottom(descriptor), index::kEmptyIndex);
  EXPECT_EQ(index::index_skip(descriptor, 5), 0);
  EXPECT_EQ(seek(descriptor, "A"), index::kSeekPastEnd);
  EXPECT_EQ(index::current_item(descriptor), nullptr);
}

TEST_F(TreeWalkTest, SkipsClampAtBothEnds) {
  NtxBuilder builder(10, "KEY");
  builder.tree(numbered_entries(200, 10), 4);
  const int d = open_built(builder);
  // Without a position a skip starts at the first key.
  EXPECT_EQ(index::index_skip(d, 2), 2);
  EXPECT_EQ(index::current_record(d), 3u);
  // A skip returns the steps really taken, signed by direction. From record 3 only two keys lie
  // before, so -100 gives -2; from record 198 only two follow, so 100 gives 2.
  EXPECT_EQ(index::index_skip(d, -100), -2);
  EXPECT_EQ(index::current_record(d), 1u);
  EXPECT_EQ(index::index_skip(d, -1), 0);
  ASSERT_EQ(index::index_skip(d, 197), 197);  // the third-to-last key
  EXPECT_EQ(index::index_skip(d, 100), 2);
  EXPECT_EQ(index::current_record(d), 200u);
  EXPECT_EQ(index::index_skip(d, 1), 0);
  EXPECT_EQ(index::index_skip(d, -199), -199);
  EXPECT_EQ(index::current_record(d), 1u);
  // INT32_MIN has no positive counterpart in 32 bits, so a skip may not simply negate its count.
  EXPECT_EQ(index::index_skip(d, INT32_MIN), 0);
  EXPECT_EQ(index::index_skip(d, INT32_MAX), 199);
}

TEST_F(TreeWalkTest, SeeksLandOnTheFirstKeyNotLess) {
  // SMITH 3, SMITH 7, SMYTHE 5, with SMITH's run split across pages.
  NtxBuilder builder(10, "NAME");
  std::vector<NtxEntry> entries = {{"ADAMS", 9}, {"SMITH", 3}, {"SMITH", 7}, {"SMITH", 8},
                                   {"SMYTHE", 5}, {"ZORN", 1}};
  builder.tree(entries, 2);
  const int d = open_built(builder);
  struct Case { const char* key; int result; uint32_t record; };
  // Results: 0 is a match over the full ten bytes, 1 a match of a shorter key as a prefix, 2 a
  // landing on a greater key, 3 past the end. Stored keys are padded with blanks, so SMITH
  // followed by 0x7f sorts after all three SMITH entries and lands on SMYTHE. The empty key is a
  // prefix of everything and finds ADAMS.
  for (const Case& c : {Case{"SMITH", 1, 3}, Case{"SMITH     ", 0, 3}, Case{"SMITHSONIAN", 2, 5},
                        Case{"SMO", 2, 5}, Case{"A", 1, 9}, Case{"", 1, 9},
                        Case{"ZZ", 3, 0}, Case{"SMITH\x7f", 2, 5}, Case{"B", 2, 3}}) {
    EXPECT_EQ(seek(d, c.key), c.result) << c.key;
    if (c.result != index::kSeekPastEnd) {
      EXPECT_EQ(index::current_record(d), c.record) << c.key;
    }
  }
  // After the end a backward skip reaches the last key first.
  EXPECT_EQ(seek(d, "ZZ"), index::kSeekPastEnd);
  // The step counts from the last key, ZORN (record 1), so one step back gives SMYTHE, record 5.
  EXPECT_EQ(index::index_skip(d, -1), -1);
  EXPECT_EQ(index::current_record(d), 5u);
}

TEST_F(TreeWalkTest, FindsEntriesInRunsOfEqualKeysInAnyRecordOrder) {
  // Other programs put a new duplicate after all equal keys: 7 before 3 here.
  NtxBuilder builder(10, "NAME");
  builder.tree({{"A", 1}, {"SMITH", 7}, {"SMITH", 3}, {"SMITH", 9}, {"SMITH", 4}, {"T", 2}}, 2);
  const int d = open_built(builder);
  // The length passed is fixed at 10, so each key literal must be padded to ten characters.
  auto find = [&](const char* key, uint32_t record) {
    return index::index_seek_record(d, reinterpret_cast<const uint8_t*>(key), 10, record);
  };
  EXPECT_EQ(find("SMITH     ", 3), index::kSeekExact);
  EXPECT_EQ(index::current_record(d), 3u);
  // Record 4 stands behind 7 and 9, so the search cannot stop at the first greater record but has
  // to read on through the run.
  EXPECT_EQ(find("SMITH     ", 4), index::kSeekExact);
  EXPECT_EQ(find("SMITH     ", 5), index::kSeekPartial);  // before the first greater: 7
  EXPECT_EQ(index::current_record(d), 7u);
  // No SMITH has a record above 10, so the position is the entry just after the run: T, record 2.
  EXPECT_EQ(find("SMITH     ", 10), index::kSeekNoEntry);
  EXPECT_EQ(index::current_record(d), 2u);
  EXPECT_EQ(find("B         ", 1), index::kSeekGreater);
  EXPECT_EQ(find("TT        ", 1), index::kSeekPastEnd);
  EXPECT_EQ(find("T         ", 9), index::kSeekNoEntry);  // the run ends the index
}

class CollationTest : public TreeWalkTest {};

TEST_F(CollationTest, CaseChangesOnlyWhereASeekLands) {
  // Weights that sort a and A together: A=65 < a < B.
  uint16_t weights[256];
  // Doubling leaves an odd weight free after each capital for its small letter: A is 130, a 131, B
  // 132.
  for (int i = 0; i < 256; ++i) weights[i] = static_cast<uint16_t>(i * 2);
  for (int c = 'a'; c <= 'z'; ++c) weights[c] = static_cast<uint16_t>((c - 'a' + 'A') * 2 + 1);
  NtxBuilder builder(5, "NAME");
  // In collation order: the first differing byte's weight decides.
  builder.tree({{"ABC", 1}, {"ABD", 3}, {"aBC", 2}, {"B", 4}});
  const int d = open_built(builder);
  KDCOLLATE(weights);
  KDSETCOLLATE(1);
  EXPECT_EQ(seek(d, "aBC"), index::kSeekPartial);
  EXPECT_EQ(index::current_record(d), 2u);
  // c weighs 135, between C at 134 and D at 136, so ABc falls after ABC and before ABD, record 3.
  EXPECT_EQ(seek(d, "ABc"), index::kSeekGreater);  // C and c weigh apart: never equal
  EXPECT_EQ(index::current_record(d), 3u);
  KDSETCOLLATE(0);  // as bytes, lower case follows every capital
  // The tree is not in byte order, as B stands after aBC, but for this key it still splits
  // cleanly: ABC and ABD are less, aBC and B greater. The seek lands on aBC.
  EXPECT_EQ(seek(d, "ABc"), index::kSeekGreater);
  EXPECT_EQ(index::current_record(d), 2u);
}

class DamagedIndexTest : public TreeWalkTest {};

// Each case spoils one thing in a sound tree of 120 keys, too many for one page, so the root has
// children to damage.
TEST_F(DamagedIndexTest, GivesNumberedErrorsAndNeverLoops) {
  struct Case { const char* what; void (*damage)(NtxBuilder&, uint32_t root); int error; };
  const Case cases[] = {
      {"a page pointing to itself", [](NtxBuilder& b, uint32_t root) {
         // Bytes 2 and 3 of a page hold the offset of its first item, whose first four bytes are
         // the child page. Going to the first key follows just that child.
         b.put32(root + b.page_bytes(root)[2] + (b.page_bytes(root)[3] << 8), root); }, 908},
      {"a child beyond the end", [](NtxBuilder& b, uint32_t root) {
         b.put32(root + b.page_bytes(root)[2] + (b.page_bytes(root)[3] << 8), 1024 * 400); }, 924},
      {"a child not on a page boundary", [](NtxBuilder& b, uint32_t root) {
         b.put32(root + b.page_bytes(root)[2] + (b.page_bytes(root)[3] << 8), 1500); }, 908},
      {"a count above the maximum", [](NtxBuilder& b, uint32_t) { b.put16(1024, 51); }, 930},
      {"a truncated page", [](NtxBuilder& b, uint32_t root) { b.bytes().resize(root + 512); }, 640},
      {"a root of 0", [](NtxBuilder& b, uint32_t) { b.root(0); }, 908},
  };
  for (const Case& c : cases) {
    NtxBuilder builder(10, "KEY");
    builder.tree(numbered_entries(120, 10));
    // Read before the damage, since one case overwrites the root address in the header.
    const uint32_t root = base::get_u32(builder.bytes().data() + 4);
    c.damage(builder, root);
    // The three cases with error 908 share a file name, which works because each index is closed
    // before the next is written.
    const int d = open_built(builder, std::string("bad") + std::to_string(c.error) + ".ntx");
    ASSERT_GE(d, 0) << c.what;
    // Reading the errors also clears them, so the front one below comes from index_top.
    errors();
    EXPECT_EQ(index::index_top(d), index::kWalkFailed) << c.what;
    std::vector<int> reported = errors();
    ASSERT_FALSE(reported.empty()) << c.what;
    EXPECT_EQ(reported.front(), c.error) << c.what;
    // A failed skip of 5 answers -5, which no clamped forward skip can give, as those return 0 to
    // 5.
    EXPECT_EQ(index::index_skip(d, 5), -5) << c.what;
    EXPECT_LT(seek(d, "K0001"), 0) << c.what;
    index::close_index(d);
    errors();
  }
}

TEST_F(DamagedIndexTest, ARefusedHeaderClosesTheFile) {
  NtxBuilder builder(10, "KEY");
  builder.signature(5);
  builder.tree(numbered_entries(3, 10));
  EXPECT_EQ(open_built(builder), -1);
  EXPECT_EQ(errors(), std::vector<int>{1442});
  // 100 bytes are less than the 1024-byte header page, so this is a short read, the same 640 as
  // for a truncated page.
  std::vector<uint8_t> header(100, 0);
  write_file(file("short.ntx"), header);
  EXPECT_EQ(open_file(file("short.ntx")), -1);
  EXPECT_EQ(errors(), std::vector<int>{640});
  EXPECT_EQ(open_file(file("missing.ntx")), -1);
  EXPECT_EQ(errors(), std::vector<int>{620});
}

}  // namespace
}  // namespace kordin::testing

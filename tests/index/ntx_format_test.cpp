// The NTX header checks, the sizing rule and the page layout.
#include <cstring>

#include "tests/index/index_fixture.h"
#include "tests/index/ntx_builder.h"
#include "index/ntx_header.h"
#include "index/ntx_page.h"

namespace kordin::testing {
namespace {

using index::Geometry;

// The expected values fit one rule: an item is the key plus 8 bytes, and a 1024-byte page holds a
// 2-byte count, then maximum + 1 slot entries of 2 bytes and as many items. The maximum is rounded
// down to twice a whole half: for key length 8, 1022 / 18 gives 56 items, so 55 becomes 54.
TEST(NtxSizing, FollowsTheRule) {
  struct Case { int key_length, item_size, half, maximum; };
  // Lengths 330 and 331 are the edge: three items with their entries take 1020 of the 1022 bytes
  // at 330, but 1023 at 331, which leaves a maximum of 1 and so a half of 0.
  for (const Case& c : {Case{10, 18, 25, 50}, Case{8, 16, 27, 54}, Case{100, 108, 4, 8},
                        Case{330, 338, 1, 2}, Case{331, 339, 0, 0}, Case{1, 9, 45, 90}}) {
    const Geometry geometry = index::size_for_key_length(c.key_length);
    EXPECT_EQ(geometry.item_size, c.item_size) << c.key_length;
    EXPECT_EQ(geometry.half, c.half) << c.key_length;
    EXPECT_EQ(geometry.maximum, c.maximum) << c.key_length;
  }
}

TEST(NtxSizing, NewHeaderRefusesKeysGivingFewerThanTwoPerPage) {
  uint8_t header[index::kHeaderCopySize];
  // The array is not initialised, so what the next three checks read has to come from this call.
  // The version passed as 41 is stored as 42.
  EXPECT_TRUE(index::size_new_header(header, 330, 0, 41, "NAME", "", false));
  EXPECT_EQ(base::get_u16(header), 6);
  EXPECT_EQ(index::header_version(header), 42);
  EXPECT_TRUE(index::header_is_valid(header));
  EXPECT_FALSE(index::size_new_header(header, 331, 0, 0, "NAME", "", false));
  // Creation is stricter than opening: header_is_valid accepts an existing header with this key
  // length.
  EXPECT_FALSE(index::size_new_header(header, 338, 0, 0, "NAME", "", false));
  EXPECT_FALSE(index::size_new_header(header, 0, 0, 0, "NAME", "", false));
}

TEST(NtxHeader, ChecksWhatAnOpenRelies) {
  struct Case { const char* what; void (*bend)(NtxBuilder&); bool valid; };
  const Case cases[] = {
      {"ours", [](NtxBuilder&) {}, true},
      {"unique 262", [](NtxBuilder& b) { b.signature(262); }, true},
      {"other programs' condition 7", [](NtxBuilder& b) { b.signature(7).condition("AGE > 3", 0); }, true},
      {"signature 5", [](NtxBuilder& b) { b.signature(5); }, false},
      {"key length 0", [](NtxBuilder& b) { b.key_length(0).item_size(8); }, false},
      {"item size off", [](NtxBuilder& b) { b.item_size(19); }, false},
      {"maximum not twice half", [](NtxBuilder& b) { b.maximum(49); }, false},
      {"half 0", [](NtxBuilder& b) { b.half(0).maximum(0); }, false},
      {"pages too small for the maximum", [](NtxBuilder& b) { b.half(40).maximum(80); }, false},
      {"a descending flag (no condition text)", [](NtxBuilder& b) { b.condition("", 1); }, true},
      {"signature 7 without text", [](NtxBuilder& b) { b.signature(7); }, false},
      {"no key expression", [](NtxBuilder& b) { std::memset(b.bytes().data() + 22, 0, 256); }, false},
  };
  for (const Case& c : cases) {
    NtxBuilder builder(10, "NAME");
    c.bend(builder);
    EXPECT_EQ(index::header_is_valid(builder.bytes().data()), c.valid) << c.what;
  }
  // Key length 338 is the longest with two keys per page; 339 is refused.
  EXPECT_TRUE(index::header_is_valid(NtxBuilder(338, "K").bytes().data()));
  NtxBuilder longer(338, "K");
  longer.key_length(339).item_size(347);
  EXPECT_FALSE(index::header_is_valid(longer.bytes().data()));
}

TEST(NtxPage, FreshPageAndItemInsertion) {
  const Geometry geometry = index::size_for_key_length(10);
  uint8_t page[index::kPageSize];
  // The filler makes the zero checks below prove that format_page wrote those bytes.
  std::memset(page, 0xEE, sizeof page);
  index::format_page(page, geometry);
  EXPECT_EQ(index::page_count(page), 0);
  // The loop includes the maximum itself, because a full page needs one more entry for its
  // right-most child.
  for (int i = 0; i <= geometry.maximum; ++i) {
    EXPECT_EQ(index::slot_offset(page, i), (geometry.maximum + 2) * 2 + i * geometry.item_size);
  }
  EXPECT_EQ(page[1023], 0);
  EXPECT_TRUE(index::page_is_leaf(page));

  // Items keep their slots; the slot table orders them.
  uint8_t item[18] = {};
  for (const char* key : {"M", "A", "Z"}) {
    std::memset(item + 8, ' ', 10);
    item[8] = static_cast<uint8_t>(key[0]);
    // M goes into the empty page, A before it and Z after both, so insertion order and key order
    // differ.
    const int position = key[0] == 'M' ? 0 : key[0] == 'A' ? 0 : 2;
    ASSERT_EQ(index::insert_item(page, geometry, position, item), 0);
  }
  EXPECT_EQ(index::page_count(page), 3);
  EXPECT_EQ(index::item_key(page, 0)[0], 'A');
  EXPECT_EQ(index::item_key(page, 1)[0], 'M');
  EXPECT_EQ(index::item_key(page, 2)[0], 'Z');
  // Entry `count` is the right-most child's slot: the first key took entry 1's slot.
  const int first_free = (geometry.maximum + 2) * 2 + geometry.item_size;
  EXPECT_EQ(index::slot_offset(page, 1), first_free);  // M
  // Removal closes the gap in the entries and moves the freed slot to the last one, where a later
  // insertion can use it again.
  index::remove_item(page, geometry, 1);
  EXPECT_EQ(index::page_count(page), 2);
  EXPECT_EQ(index::item_key(page, 1)[0], 'Z');
  EXPECT_EQ(index::slot_offset(page, geometry.maximum), first_free);
}

class NtxPageErrors : public EngineTest {};

TEST_F(NtxPageErrors, AnItemPastThePageEndIsRefused) {
  const Geometry geometry = index::size_for_key_length(10);
  uint8_t page[index::kPageSize];
  index::format_page(page, geometry);
  // With a count of 0 the insertion takes entry 1's slot, and 1022 + 18 runs past 1024. The count
  // must stay unchanged after the refusal.
  index::set_slot_offset(page, 1, 1022);  // the first unused slot lies past the end
  uint8_t item[18] = {};
  EXPECT_EQ(index::insert_item(page, geometry, 0, item), -1);
  EXPECT_EQ(errors(), std::vector<int>{920});
  EXPECT_EQ(index::page_count(page), 0);
}

TEST(NtxPage, CheckFindsCountsAndSlotsOutOfRange) {
  const Geometry geometry = index::size_for_key_length(10);
  uint8_t page[index::kPageSize];
  index::format_page(page, geometry);
  EXPECT_EQ(index::check_page(page, geometry), 0);
  index::set_page_count(page, geometry.maximum + 1);
  EXPECT_EQ(index::check_page(page, geometry), 930);
  // A count within range lets the check get as far as the slots, and 2 puts entry 1 in use. An
  // item at 1015 would end at 1033.
  index::set_page_count(page, 2);
  index::set_slot_offset(page, 1, 1015);
  EXPECT_EQ(index::check_page(page, geometry), 908);
  index::set_slot_offset(page, 1, 0);  // over the slot table
  EXPECT_EQ(index::check_page(page, geometry), 908);
}

}  // namespace
}  // namespace kordin::testing

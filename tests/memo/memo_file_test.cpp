// The memo file's header: a new file, the next-free-block number and its 0x1A mark.
#include "memo/dbt_layout.h"
#include "memo/memo_file.h"
#include "engine/engine_state.h"
#include "engine/text.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

using MemoFileTest = MemoTest;

TEST_F(MemoFileTest, NewMemoFileIsTheTwentyFourByteHeader) {
  const std::string name = file("orders.dbt");
  ASSERT_EQ(0, memo::create_memo_file(name));
  // Bytes 0 to 3 hold the next free block, low byte first, so the first memo goes to block 1. The
  // table name fills bytes 8 to 15: six letters of ORDERS and two zero bytes.
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0, 'O', 'R', 'D', 'E', 'R', 'S',
                                         0, 0, 0, 0, 2, 1, 0, 2, 0, 0};
  EXPECT_EQ(expected, read_file(name));
}

TEST_F(MemoFileTest, HeaderNameIsCutToEightCharacters) {
  const std::string header = memo::new_memo_header("CUSTOMERS");
  // Nine letters go in and the final S is lost, so the name cannot run into the bytes after it.
  EXPECT_EQ(std::string("CUSTOMER", 8), header.substr(8, 8));
  EXPECT_EQ(24u, header.size());
}

TEST_F(MemoFileTest, MemoFileNameKeepsThePathAndDropsTheExtension) {
  open_memo_table(1);
  const engine::WorkArea* area = engine::current_work_area();
  ASSERT_NE(nullptr, area);
  const std::string name = memo::memo_file_name(*area);
  // memo_ ends in .dbt, so the whole path comes back in upper case with the table's extension
  // exchanged.
  EXPECT_EQ(engine::to_upper(memo_), name);
}

}  // namespace
}  // namespace kordin::testing

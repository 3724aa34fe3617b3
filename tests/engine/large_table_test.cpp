// Tables of more records than 32-bit file offsets reach: record numbers go up to the largest
// the 32-bit record count and the exports' record numbers hold, with the records far beyond
// 2 GiB into the file. The files are sparse: only the header and the records touched take room.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

class LargeTableTest : public EngineTest {
 protected:
  // A table of one character field of width 1 (records of 2 bytes) that claims `count`
  // records, its records blank but for the few written by `put`.
  std::string sparse_table(uint32_t count) {
    DbfBuilder builder({{"C", 'C', 1}});
    builder.claimed_count(count).end_mark(false);
    const std::string path = file("big.dbf");
    builder.write(path);
    header_ = builder.header_length();
    const uint64_t end = header_ + 2ull * count;
    std::filesystem::resize_file(path, end);
    put(path, end, "\x1A");
    return path;
  }

  void put(const std::string& path, uint64_t offset, const std::string& bytes) const {
    std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(offset));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  uint64_t record_at(uint32_t n) const { return header_ + 2ull * (n - 1); }

  int header_ = 0;
};

// Far records read and write, in shared and exclusive use: the offsets of records above
// 1,073,741,823 pass 2 GiB, and the last ones pass 4 GiB.
TEST_F(LargeTableTest, RecordsBeyondTwoGigabytesReadAndWrite) {
  constexpr uint32_t kCount = 2147483600u;
  const std::string path = sparse_table(kCount);
  for (const uint32_t n : {1073741822u, 1073741823u, 1500000000u, kCount}) put(path, record_at(n), " x");
  for (const bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    ASSERT_EQ(exclusive ? KDUSEDBFEX(path.c_str()) : KDUSEDBF(path.c_str()), 1);
    EXPECT_EQ(KDNUMRECS(), static_cast<int32_t>(kCount));
    for (const uint32_t n : {1073741822u, 1073741823u, 1500000000u, kCount}) {
      SCOPED_TRACE(n);
      ASSERT_EQ(KDGO(static_cast<int32_t>(n)), -1);
      EXPECT_EQ(KDRECNO(), static_cast<int32_t>(n));
      EXPECT_EQ(text(KDFIELD("C")), "x");
      EXPECT_EQ(KDREPLSTRING("C", exclusive ? "E" : "S"), -1);
      EXPECT_EQ(KDWRITE(), -1);
    }
    EXPECT_EQ(KDGO(static_cast<int32_t>(kCount) + 1), 0);
    EXPECT_EQ(errors(), std::vector<int>{970});
    EXPECT_EQ(KDCLOSE(), -1);
    for (const uint32_t n : {1073741822u, 1073741823u, 1500000000u, kCount}) put(path, record_at(n), " x");
  }
  // The file is cut far beyond 2 GiB.
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDDELETERANGE(static_cast<int32_t>(kCount) - 1, static_cast<int32_t>(kCount)), -1);
  EXPECT_EQ(KDNUMRECS(), static_cast<int32_t>(kCount) - 2);
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_EQ(std::filesystem::file_size(path), record_at(kCount - 1) + 1);
  EXPECT_TRUE(errors().empty());
}

// Appending reaches the last record a table can hold, and goes no further: the table is full,
// and says so. The end of the file after it still has its number.
TEST_F(LargeTableTest, AppendsUpToTheLargestRecordNumber) {
  constexpr uint32_t kLargest = 2147483646u;
  const std::string path = sparse_table(kLargest - 2);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  for (uint32_t n = kLargest - 1; n <= kLargest; ++n) {
    ASSERT_EQ(KDAPPENDBLANK(), -1);
    EXPECT_EQ(KDRECNO(), static_cast<int32_t>(n));
    EXPECT_EQ(KDREPLSTRING("C", "A"), -1);
    EXPECT_EQ(KDWRITE(), -1);
  }
  EXPECT_EQ(KDNUMRECS(), static_cast<int32_t>(kLargest));
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(KDAPPENDBLANK(), 0);
  EXPECT_EQ(errors(), std::vector<int>{932});
  EXPECT_EQ(KDNUMRECS(), static_cast<int32_t>(kLargest));
  ASSERT_EQ(KDGO(static_cast<int32_t>(kLargest)), -1);
  EXPECT_EQ(text(KDFIELD("C")), "A");
  EXPECT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(KDEOF(), -1);
  EXPECT_EQ(KDRECNO(), static_cast<int32_t>(kLargest) + 1);
  EXPECT_EQ(KDBOTTOM(), -1);
  EXPECT_EQ(KDRECNO(), static_cast<int32_t>(kLargest));
  EXPECT_EQ(KDCLOSE(), -1);
  EXPECT_EQ(std::filesystem::file_size(path), header_ + 2ull * kLargest + 1);
}

}  // namespace
}  // namespace kordin::testing

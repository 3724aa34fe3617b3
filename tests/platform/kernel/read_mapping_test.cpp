// Reads served from a mapping of the file: the same bytes read_at gives without one, through
// this program's writes and cuts, and no crash when a program ignoring every lock cuts the file.
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/files.h"
#include "tests/platform/kernel/file_test_support.h"

namespace {

using kordin::kernel::read_at;
using kordin::kernel::write_at;

class ReadMappingTest : public kordin::test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    for (int i = 0; i < 3 * 4096; ++i) content_ += static_cast<char>('a' + i % 23);
    write_file("t.dbf", content_);
    OFSTRUCT info;
    handle_ = OpenFile(path("t.dbf").c_str(), &info, OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(handle_, HFILE_ERROR);
    kordin::kernel::read_through_mapping(handle_);
  }
  void TearDown() override {
    if (handle_ != HFILE_ERROR) _lclose(handle_);
    TempFolder::TearDown();
  }

  // What read_at gives at `offset`, as many bytes as it read.
  std::string read(int64_t offset, UINT bytes) {
    std::string got(bytes, '\0');
    const UINT n = read_at(handle_, offset, got.data(), bytes);
    if (n == static_cast<UINT>(HFILE_ERROR)) return "error";
    got.resize(n);
    return got;
  }

  bool mapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
      if (line.find(path("t.dbf")) != std::string::npos) return true;
    }
    return false;
  }

  std::string content_;
  HFILE handle_ = HFILE_ERROR;
};

TEST_F(ReadMappingTest, FollowsThisProgramsWritesAndCuts) {
  ASSERT_TRUE(mapped());
  EXPECT_EQ(read(0, 10), content_.substr(0, 10));
  EXPECT_EQ(read(4090, 20), content_.substr(4090, 20)) << "across a page boundary";
  EXPECT_EQ(read(content_.size() - 5, 20), content_.substr(content_.size() - 5)) << "at the end";

  const std::string added(5000, 'Z');  // the file grows under the mapping
  ASSERT_EQ(write_at(handle_, 3 * 4096 + 100, added.data(), 5000), 5000u);
  EXPECT_EQ(read(3 * 4096 + 98, 4), std::string(2, '\0') + "ZZ");
  EXPECT_EQ(read(3 * 4096 + 5090, 20), std::string(10, 'Z'));

  ASSERT_EQ(_llseek(handle_, 5000, 0), 5000);
  ASSERT_EQ(_lwrite(handle_, "", 0), 0u);  // writing nothing cuts the file
  EXPECT_EQ(read(4990, 20), content_.substr(4990, 10)) << "cut inside a page";
  EXPECT_EQ(read(9000, 20), "") << "beyond the cut";
  EXPECT_TRUE(mapped()) << "a cut of this program's own keeps the mapping";
}

TEST_F(ReadMappingTest, AFileCutByAProgramIgnoringLocksReadsShortInsteadOfCrashing) {
  EXPECT_EQ(read(2 * 4096 + 10, 20), content_.substr(2 * 4096 + 10, 20));
  ASSERT_EQ(::truncate(path("t.dbf").c_str(), 4096), 0);
  EXPECT_EQ(read(2 * 4096 + 10, 20), "") << "the page left the file";
  EXPECT_EQ(read(100, 20), content_.substr(100, 20)) << "what stayed reads as before";
  EXPECT_EQ(read(4090, 20), content_.substr(4090, 6));
}

}  // namespace

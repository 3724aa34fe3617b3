/*
 * Checks reads, writes, copies and fills that are too large for one piece. The file tests put
 * known bytes in a temporary folder, open them through OpenFile, pass the handle to read_large or
 * write_large and compare both the return value and the bytes. Failures are provoked by opening
 * the file in the mode that forbids the operation. Reported errors pile up until
 * take_reported_errors collects them, so a test asks for them after the calls it judges.
 */
#include "engine/large_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/error_numbers.h"
#include "tests/support/dbf_builder.h"
#include "tests/support/temp_folder.h"
#include "platform/kernel/files.h"

namespace kordin::engine::testing {
// The error numbers reported through report_error since the last call.
std::vector<int> take_reported_errors();
}  // namespace kordin::engine::testing

namespace kordin::engine {
namespace {

using testing::take_reported_errors;
using Errors = std::vector<int>;

// Bytes that show a misplaced piece: no short period lines up with the 65520-byte pieces.
std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // The i / 251 term shifts the run by one every 251 bytes; i * 7 % 253 alone would repeat every
  // 253. Byte 251 becomes 1758 % 253 = 240 instead of 239.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) % 253);
  return bytes;
}

class LargeIoTest : public ::testing::Test {
 protected:
  // Throws away errors left by earlier tests.
  void SetUp() override { take_reported_errors(); }

  std::string path(const char* name) const { return folder_.file(name); }
  void write_file(const char* name, const std::vector<uint8_t>& bytes) const {
    kordin::testing::write_file(path(name), bytes);
  }
  std::vector<uint8_t> read_file(const char* name) const {
    return kordin::testing::read_file(path(name));
  }
  HFILE open(const char* name, UINT mode) const {
    OFSTRUCT info{};
    return OpenFile(path(name).c_str(), &info, mode);
  }
  kordin::testing::TempFolder folder_;
};

TEST_F(LargeIoTest, ReadLargeCrossesPiecesAndStopsAtTheEnd) {
  // Two full pieces and a short third one.
  const std::vector<uint8_t> content = pattern(2 * kFilePiece + 777);
  write_file("data.bin", content);
  const HFILE file = open("data.bin", OF_READ);
  ASSERT_NE(file, HFILE_ERROR);

  // The 5000 spare bytes make the request larger than the file, and the 0xEE filling shows a write
  // past the last byte read.
  std::vector<uint8_t> buffer(content.size() + 5000, 0xEE);
  EXPECT_EQ(read_large(file, buffer.data(), static_cast<int32_t>(buffer.size())),
            static_cast<int32_t>(content.size()));
  EXPECT_TRUE(std::equal(content.begin(), content.end(), buffer.begin()));
  EXPECT_EQ(buffer[content.size()], 0xEE);
  EXPECT_EQ(read_large(file, buffer.data(), 10), 0);  // at the end
  _lclose(file);
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(LargeIoTest, ReadLargeFailureReports640) {
  write_file("data.bin", pattern(100));
  const HFILE file = open("data.bin", OF_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  std::vector<uint8_t> buffer(100);
  EXPECT_EQ(read_large(file, buffer.data(), 100), -1);
  EXPECT_EQ(take_reported_errors(), Errors{kErrFileRead});
  _lclose(file);
}

TEST_F(LargeIoTest, WriteLargeWritesEveryPiece) {
  // The last piece is a single byte, which a wrong remainder would lose.
  const std::vector<uint8_t> content = pattern(3 * kFilePiece + 1);
  const HFILE file = open("out.bin", OF_CREATE | OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  // Success is 0 here, not the byte count that read_large returns.
  EXPECT_EQ(write_large(file, content.data(), static_cast<int32_t>(content.size()), false), 0);
  _lclose(file);
  EXPECT_EQ(read_file("out.bin"), content);
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(LargeIoTest, WriteLargeOnAReadOnlyAreaWritesNothing) {
  write_file("out.bin", pattern(10));
  const HFILE file = open("out.bin", OF_READWRITE);
  ASSERT_NE(file, HFILE_ERROR);
  const std::vector<uint8_t> other(10, 0x41);
  // The last argument marks the area read-only. The result is the same 0 as for a real write, so
  // only the file's bytes show that it was skipped.
  EXPECT_EQ(write_large(file, other.data(), 10, true), 0);
  _lclose(file);
  EXPECT_EQ(read_file("out.bin"), pattern(10));
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(LargeIoTest, WriteLargeFailureReports680) {
  write_file("out.bin", pattern(10));
  const HFILE file = open("out.bin", OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(write_large(file, pattern(10).data(), 10, false), -1);
  EXPECT_EQ(take_reported_errors(), Errors{kErrFileWrite});
  _lclose(file);
}

TEST(LargeMemoryTest, CopyAndFillCrossSixtyFourKilobytes) {
  const size_t n = 200000;
  std::vector<uint8_t> bytes = pattern(n + 1000);
  // The overlapping copy overwrites most of its own source, so the comparison needs a separate
  // original.
  const std::vector<uint8_t> original = bytes;
  // Overlapping, destination above the source: a forward piecewise copy would smear.
  copy_large(bytes.data() + 1000, bytes.data(), n);
  EXPECT_TRUE(std::equal(original.begin(), original.begin() + n, bytes.begin() + 1000));

  fill_large(bytes.data() + 1, 0x20, 70000);
  EXPECT_EQ(bytes[0], original[0]);
  EXPECT_EQ(std::count(bytes.begin() + 1, bytes.begin() + 70001, 0x20), 70000);
  // After the copy this byte is original[69001], which the pattern makes 51, so 0x20 here would
  // mean the fill ran one byte too far.
  EXPECT_NE(bytes[70001], 0x20);
}

}  // namespace
}  // namespace kordin::engine

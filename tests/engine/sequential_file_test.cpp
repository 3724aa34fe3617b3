/*
 * Checks buffered sequential reading and writing against real files in a temporary folder. A test
 * fills a file with a computed byte pattern, opens it, hands the handle and a buffer of its own to
 * start_reading or start_writing, and compares the bytes that come through. The file's position
 * and size after a call show where buffers begin and end, which the data alone would not reveal.
 * The fixture, not SequentialFile, opens and closes the handle. Reported errors gather in a list
 * that take_reported_errors empties, so each check sees just the errors since the one before.
 */
#include "engine/sequential_file.h"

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

// The i / 251 term shifts the sequence a little as it goes on, so it does not simply repeat every
// 253 bytes: with seed 0, byte 0 is 0 but byte 253 is (1771 + 1) % 253 = 1. Data taken from a
// wrong offset therefore shows up. The seed tells the head of a file from the body written after
// it.
std::vector<uint8_t> pattern(size_t n, int seed = 0) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 251 + seed) % 253);
  return bytes;
}

class SequentialFileTest : public ::testing::Test {
 protected:
  // The error list outlives a single test, so whatever an earlier test left in it is dropped here.
  void SetUp() override { take_reported_errors(); }
  void TearDown() override {
    // A test that closes the handle itself must reopen the file or set file_ back to HFILE_ERROR,
    // or the handle would be closed twice.
    if (file_ != HFILE_ERROR) _lclose(file_);
  }

  std::string path() const { return folder_.file("DATA.BIN"); }
  void write_file(const std::vector<uint8_t>& bytes) const {
    // The qualified name is needed: inside the class, plain write_file would find this member
    // instead of the helper.
    kordin::testing::write_file(path(), bytes);
  }
  std::vector<uint8_t> read_file() const { return kordin::testing::read_file(path()); }
  uintmax_t file_size() const { return std::filesystem::file_size(path()); }
  void open(UINT mode) {
    OFSTRUCT info{};
    file_ = OpenFile(path().c_str(), &info, mode);
    ASSERT_NE(file_, HFILE_ERROR);
  }
  // Moving by 0 bytes from the current position (origin 1) returns the position without changing
  // it.
  LONG file_position() const { return _llseek(file_, 0, 1); }

  kordin::testing::TempFolder folder_;
  HFILE file_ = HFILE_ERROR;
  SequentialFile sequential_;
};

TEST_F(SequentialFileTest, ReadsFromAnyOffsetAcrossRefills) {
  const std::vector<uint8_t> content = pattern(9000);
  write_file(content);
  open(OF_READ);
  struct Case {
    uint32_t size;
    int32_t offset;
    LONG positioned_at;  // where start_reading leaves the file
  };
  // With a buffer of at least 1024 bytes the start is rounded down to a multiple of 1024, whatever
  // the buffer size: 1500 gives 1024, 8999 gives 8192, 5000 gives 4096. Smaller buffers, 500 and 0
  // here, start at the exact offset.
  for (const Case& c : {Case{2048, 0, 0}, Case{2048, 1500, 1024}, Case{3000, 1023, 0},
                        Case{1024, 8999, 8192}, Case{1024, 4096, 4096}, Case{500, 777, 777},
                        Case{0, 1234, 1234}, Case{70000, 5000, 4096}}) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " offset " << c.offset);
    // The extra bytes keep data() a usable pointer even in the case of size 0.
    std::vector<uint8_t> buffer(c.size + 16, 0);
    ASSERT_EQ(sequential_.start_reading(file_, buffer.data(), c.size, c.offset), 0);
    EXPECT_EQ(file_position(), c.positioned_at);
    std::vector<uint8_t> got;
    // 333 divides neither 1024 nor 2048, so pieces regularly straddle a refill.
    std::vector<uint8_t> piece(333);
    for (int32_t n; (n = sequential_.read(piece.data(), 333)) > 0;) {
      got.insert(got.end(), piece.begin(), piece.begin() + n);
    }
    EXPECT_EQ(got, std::vector<uint8_t>(content.begin() + c.offset, content.end()));
    EXPECT_EQ(sequential_.read(piece.data(), 333), 0);
  }
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(SequentialFileTest, RefillsTakeWholeRoundedBufferFulls) {
  write_file(pattern(9000));
  open(OF_READ);
  std::vector<uint8_t> buffer(3000);
  ASSERT_EQ(sequential_.start_reading(file_, buffer.data(), 3000, 1500), 0);
  uint8_t byte = 0;
  // Asking for one byte makes the reader fetch a whole buffer. The 3000 bytes offered count as
  // 2048, and the wanted byte lies 1500 - 1024 = 476 bytes into it.
  ASSERT_EQ(sequential_.read(&byte, 1), 1);
  EXPECT_EQ(file_position(), 1024 + 2048);  // one buffer of 2048 from 1024
  EXPECT_EQ(byte, pattern(9000)[1500]);
}

TEST_F(SequentialFileTest, ReadingPastTheEndGivesNothing) {
  write_file(pattern(100));
  open(OF_READ);
  std::vector<uint8_t> buffer(1024);
  // Offset 600 rounds down to 0, so the refill succeeds with 100 bytes, fewer than the 600 to be
  // skipped. The result must be a plain end of file, not a negative count or an error.
  ASSERT_EQ(sequential_.start_reading(file_, buffer.data(), 1024, 600), 0);
  std::vector<uint8_t> piece(10);
  EXPECT_EQ(sequential_.read(piece.data(), 10), 0);
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(SequentialFileTest, FailuresAreReported) {
  write_file(pattern(100));
  std::vector<uint8_t> buffer(1024);
  // A bad handle already fails when the file is positioned, so the error comes from the start call
  // and not from the first transfer.
  EXPECT_EQ(sequential_.start_reading(HFILE_ERROR, buffer.data(), 1024, 0), -1);
  EXPECT_EQ(take_reported_errors(), Errors{kErrFilePosition});
  EXPECT_EQ(sequential_.start_writing(HFILE_ERROR, buffer.data(), 1024, 0), -1);
  EXPECT_EQ(take_reported_errors(), Errors{kErrFilePosition});

  // A handle open for writing can still be positioned, so start_reading succeeds and the failure
  // appears at the first read. The read-only half below mirrors this for writing.
  open(OF_WRITE);
  ASSERT_EQ(sequential_.start_reading(file_, buffer.data(), 1024, 0), 0);
  EXPECT_EQ(sequential_.read(buffer.data(), 10), -1);
  EXPECT_EQ(take_reported_errors(), Errors{kErrFileRead});
  _lclose(file_);

  open(OF_READ);
  ASSERT_EQ(sequential_.start_writing(file_, buffer.data(), 1024, 0), 0);
  EXPECT_EQ(sequential_.write(buffer.data(), 10), 0);  // only collected
  EXPECT_EQ(sequential_.flush(), -1);
  EXPECT_EQ(take_reported_errors(), Errors{kErrFileWrite});
  EXPECT_EQ(sequential_.write(buffer.data(), 1024), -1);  // fills the buffer: written at once
  EXPECT_EQ(take_reported_errors(), Errors{kErrFileWrite});
}

TEST_F(SequentialFileTest, WritesFromAnUnalignedOffsetFlushOnFileBoundaries) {
  const std::vector<uint8_t> head = pattern(1500, 1);
  const std::vector<uint8_t> body = pattern(7000, 2);
  write_file(head);
  open(OF_READWRITE);
  std::vector<uint8_t> buffer(2048 + 100);  // rounded down to 2048
  // The write starts at 1500, inside the block that begins at 1024. The first buffer-full
  // therefore holds 3072 - 1500 = 1572 bytes, and later ones start on a multiple of 1024.
  ASSERT_EQ(sequential_.start_writing(file_, buffer.data(), 2148, 1500), 0);

  std::vector<uintmax_t> sizes;
  for (size_t done = 0; done < body.size(); done += 777) {
    const size_t n = std::min<size_t>(777, body.size() - done);
    ASSERT_EQ(sequential_.write(body.data() + done, static_cast<int32_t>(n)), 0);
    // The size on disk grows just when a buffer is written out, so the distinct sizes record each
    // flush. The first entry is 1500 because the first 777 bytes are merely collected.
    const uintmax_t size = file_size();
    if (sizes.empty() || sizes.back() != size) sizes.push_back(size);
  }
  // The first buffer-full is shortened to end at 3072; every later one is 2048 long.
  EXPECT_EQ(sizes, (std::vector<uintmax_t>{1500, 3072, 5120, 7168}));
  // 8500 - 7168 = 1332 bytes are still in the buffer after the last write and reach the file here.
  ASSERT_EQ(sequential_.flush(), 0);
  EXPECT_EQ(file_size(), 8500u);
  std::vector<uint8_t> expected = head;
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(read_file(), expected);
  EXPECT_EQ(sequential_.flush(), 0);  // nothing collected: the file is not cut
  EXPECT_EQ(file_size(), 8500u);
  EXPECT_EQ(take_reported_errors(), Errors{});
}

TEST_F(SequentialFileTest, SmallAndAbsentBuffersWriteTheSameFile) {
  const std::vector<uint8_t> body = pattern(5000, 3);
  // The sizes cover no buffer, buffers below 1024 bytes, exactly 1024, and one larger than the
  // whole body, where nothing reaches the file before flush.
  for (uint32_t size : {0u, 1u, 300u, 1024u, 65535u}) {
    SCOPED_TRACE(size);
    write_file(pattern(10));
    open(OF_READWRITE);
    std::vector<uint8_t> buffer(size + 1);
    ASSERT_EQ(sequential_.start_writing(file_, buffer.data(), size, 10), 0);
    for (size_t done = 0; done < body.size(); done += 999) {
      const size_t n = std::min<size_t>(999, body.size() - done);
      ASSERT_EQ(sequential_.write(body.data() + done, static_cast<int32_t>(n)), 0);
    }
    ASSERT_EQ(sequential_.flush(), 0);
    _lclose(file_);
    // Marks the handle as closed, so that TearDown does not close it again after the last round.
    file_ = HFILE_ERROR;
    std::vector<uint8_t> expected = pattern(10);
    expected.insert(expected.end(), body.begin(), body.end());
    EXPECT_EQ(read_file(), expected);
  }
  EXPECT_EQ(take_reported_errors(), Errors{});
}

}  // namespace
}  // namespace kordin::engine

// Binary objects and pictures: layout, block counts, placement, reading back, import.
#include <cstring>

#include "kordin_win.h"
#include "memo/picture.h"
#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

using BlobTest = MemoTest;

// A movable block of n bytes counting up from `seed`.
HGLOBAL make_block(uint32_t n, uint8_t seed = 0) {
  // GHND gives a movable, zeroed block, which has an address only while it is locked. The pattern
  // wraps after 256 bytes: with seed 3, byte 253 is 0 again.
  const HGLOBAL block = GlobalAlloc(GHND, n);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
  GlobalUnlock(block);
  return block;
}

// Copies as many bytes as GlobalSize reports. The comparisons below therefore need that size to be
// exactly the one asked for, without rounding up.
std::vector<uint8_t> block_bytes(HGLOBAL block) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> copy(bytes, bytes + GlobalSize(block));
  GlobalUnlock(block);
  return copy;
}

// A 4-bit bitmap file of 1078 bytes: file header, information header, 16 colours, and 60
// rows of 32 pixels.
std::vector<uint8_t> bitmap_file() {
  std::vector<uint8_t> bmp(1078, 0);
  // Stores the low byte first: 1078 is 0x436 and becomes 36 04 00 00.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, 1078);
  // The pixel rows start at 118, behind the 14-byte file header, the 40-byte information header
  // and 16 colours of 4 bytes.
  put32(10, 14 + 40 + 64);
  put32(14, 40);
  put32(18, 32);
  put32(22, 60);
  bmp[26] = 1;
  bmp[28] = 4;
  // 32 pixels of 4 bits make 16 bytes a row, already a multiple of 4, so 60 rows take 960 bytes
  // without padding.
  put32(34, 960);
  // Colours and rows get different patterns, so that a split at the wrong offset shows up in the
  // comparisons.
  for (size_t i = 54; i < 118; ++i) bmp[i] = static_cast<uint8_t>(i);
  for (size_t i = 118; i < bmp.size(); ++i) bmp[i] = static_cast<uint8_t>(i * 7);
  return bmp;
}

TEST_F(BlobTest, BlobHeaderAndBlockCounts) {
  struct Case {
    uint32_t n;
    uint32_t next_free;
  };
  // 497 data bytes and the 15-byte header fill one block exactly.
  for (const Case c : {Case{1, 2}, Case{497, 2}, Case{498, 3}}) {
    SCOPED_TRACE(c.n);
    open_memo_table(1);
    const HGLOBAL block = make_block(c.n);
    ASSERT_EQ(-1, KDBLOBWRITE(block, "NOTES"));
    // Block 0 is the file's header and the object starts in block 1. One data byte makes 16 bytes
    // with the header and leaves block 2 free; 498 make 513, spill into block 2 and leave 3 free.
    EXPECT_EQ(c.next_free, next_free());
    const std::vector<uint8_t> bytes = memo_bytes();
    const uint8_t header[11] = {'B', 'I', 'T', '*', 'M', 'A', 'P', 0, 0x1A, 0x0B, 0x0C};
    EXPECT_EQ(0, std::memcmp(bytes.data() + 512, header, sizeof header));
    // The length follows the 11 signature bytes, at 512 + 11, low byte first: 498 is stored as F2
    // 01 00 00.
    EXPECT_EQ(c.n, bytes[523] | bytes[524] << 8 | bytes[525] << 16 | bytes[526] << 24);
    // Comparing up to the end of the file also shows that the last block is not padded.
    EXPECT_EQ(block_bytes(block), std::vector<uint8_t>(bytes.begin() + 527, bytes.end()));
    GlobalFree(block);
    KDCLOSEALL();
  }
}

TEST_F(BlobTest, WrittenBlockReadsBackWhole) {
  open_memo_table(1);
  const HGLOBAL block = make_block(5000, 3);
  ASSERT_EQ(-1, KDBLOBWRITE(block, "NOTES"));
  // The block stays the caller's.
  EXPECT_EQ(5000u, GlobalSize(block));
  // The object comes back in a new block, which the caller has to free. With its header it takes
  // 5015 bytes, so the read crosses ten blocks.
  const HGLOBAL read = KDBLOBREAD("NOTES");
  ASSERT_NE(0, read);
  EXPECT_EQ(block_bytes(block), block_bytes(read));
  GlobalFree(read);
  GlobalFree(block);
  EXPECT_TRUE(errors().empty());
}

TEST_F(BlobTest, BlobIsAPictureAndNotAMemo) {
  open_memo_table(1);
  const HGLOBAL block = make_block(10);
  ASSERT_EQ(-1, KDBLOBWRITE(block, "NOTES"));
  GlobalFree(block);
  EXPECT_EQ(-1, KDISPICTURE("NOTES"));
  EXPECT_EQ(0, KDISMEMO("NOTES"));
  EXPECT_EQ(" ", std::string(reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0))));
  EXPECT_EQ(0, KDREPLMEMO("NOTES", "text"));
  // Reading the object as text and replacing it with text are each refused with 1436. The read
  // still returns a single blank, not null.
  EXPECT_EQ((std::vector<int>{1436, 1436}), errors());
  // A text memo is no picture, and has nothing to read as a BLOB.
  go(1);
  // The field has to be cleared first: text over a stored object was refused just above.
  ASSERT_EQ(-1, KDMEMOCLEAR("NOTES"));
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "text"));
  EXPECT_EQ(0, KDISPICTURE("NOTES"));
  EXPECT_EQ(0, KDBLOBREAD("NOTES"));
  EXPECT_TRUE(errors().empty());
}

TEST_F(BlobTest, ReplacementAlwaysTakesNewBlocks) {
  // The old BLOB takes 3 blocks (1200 + 15 bytes); a new one goes behind it even when it fits.
  for (const uint32_t new_n : {1000u, 1522u}) {
    SCOPED_TRACE(new_n);
    open_memo_table(1);
    const HGLOBAL old_block = make_block(1200);
    ASSERT_EQ(-1, KDBLOBWRITE(old_block, "NOTES"));
    ASSERT_EQ(4u, next_free());
    const HGLOBAL block = make_block(new_n, 9);
    ASSERT_EQ(-1, KDBLOBWRITE(block, "NOTES"));
    EXPECT_EQ("         4", stored_reference(1));
    // Rounds up to whole blocks: 1000 + 15 bytes take 2, so block 6 is free next. 1522 + 15 is one
    // byte more than three blocks, takes 4 and leaves 8 free.
    EXPECT_EQ(4u + (new_n + 15 + 511) / 512, next_free());
    const HGLOBAL read = KDBLOBREAD("NOTES");
    EXPECT_EQ(block_bytes(block), block_bytes(read));
    for (HGLOBAL h : {old_block, block, read}) GlobalFree(h);
    KDCLOSEALL();
  }
}

TEST_F(BlobTest, BitmapImportStoresTheWholeFile) {
  open_memo_table(1);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "a text first"));
  const std::vector<uint8_t> bmp = bitmap_file();
  write_file(file("logo.bmp"), bmp);
  // An import may replace a text directly, while a text may not replace an object. The old text
  // keeps block 1.
  ASSERT_EQ(-1, KDPICTUREIMPORT(file("logo.bmp").c_str(), "NOTES"));
  // 1093 bytes with the header: three blocks at the next free block, 2.
  EXPECT_EQ("         2", stored_reference(1));
  EXPECT_EQ(5u, next_free());
  const std::vector<uint8_t> bytes = memo_bytes();
  EXPECT_EQ(1024u + 1093u, bytes.size());
  EXPECT_EQ(bmp, std::vector<uint8_t>(bytes.begin() + 1024 + 15, bytes.end()));
  EXPECT_EQ(-1, KDISPICTURE("NOTES"));

  // Shown from the information header's own colour table length (16 colours here).
  memo::PackedPicture picture;
  ASSERT_TRUE(memo::read_picture(engine::FieldRef{0, 1}, &picture));
  // The 14-byte file header is stored but is not part of the shown picture. The header part is 40
  // + 64 bytes, and the rows start at 118 of the file.
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 14, bmp.begin() + 118), picture.header);
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 118, bmp.end()), picture.bits);
}

TEST_F(BlobTest, PictureGoesToTheClipboardAsAPackedBitmap) {
  open_memo_table(1);
  ASSERT_EQ(-1, KDREPLMEMO("NOTES", "no picture"));
  // A text field is turned down with 0 and no error number.
  EXPECT_EQ(0, KDPICTUREREAD(0, "NOTES"));
  EXPECT_TRUE(errors().empty());
  const std::vector<uint8_t> bmp = bitmap_file();
  write_file(file("logo.bmp"), bmp);
  ASSERT_EQ(-1, KDPICTUREIMPORT(file("logo.bmp").c_str(), "NOTES"));
  ASSERT_EQ(-1, KDPICTUREREAD(0, "NOTES"));
  ASSERT_TRUE(OpenClipboard(0));
  const HGLOBAL dib = GetClipboardData(CF_DIB);
  ASSERT_NE(0, dib);
  // The handle belongs to the clipboard: its bytes are copied before the clipboard is closed, and
  // the test does not free it.
  const std::vector<uint8_t> held = block_bytes(dib);
  CloseClipboard();
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 14, bmp.end()), held);
}

TEST_F(BlobTest, ImportFailuresAreReported) {
  open_memo_table(1);
  write_file(file("empty.bmp"), {});
  EXPECT_EQ(0, KDPICTUREIMPORT(file("missing.bmp").c_str(), "NOTES"));
  EXPECT_EQ(0, KDPICTUREIMPORT(file("empty.bmp").c_str(), "NOTES"));
  // The empty file would give 640, but NAME gives 1436: the unsuitable field is reported, not the
  // file's contents.
  EXPECT_EQ(0, KDPICTUREIMPORT(file("empty.bmp").c_str(), "NAME"));
  EXPECT_EQ((std::vector<int>{620, 640, 1436}), errors());
  // 24 bytes are the bare header, so no failed import has taken a block.
  EXPECT_EQ(24u, memo_bytes().size());
}

TEST_F(BlobTest, BlockWriteFailures) {
  open_memo_table(1);
  // A null handle is turned down silently, whereas the unused handle below is reported as 1300.
  EXPECT_EQ(0, KDBLOBWRITE(0, "NOTES"));
  EXPECT_TRUE(errors().empty());
  // A handle that is not in use has no size.
  EXPECT_EQ(0, KDBLOBWRITE(0x7777, "NOTES"));
  EXPECT_EQ(std::vector<int>{1300}, errors());
  // The table has to be closed before it is opened again read-only, where the write itself fails
  // with 680.
  KDCLOSEALL();
  ASSERT_EQ(1, KDUSEDBFRO(table_.c_str()));
  const HGLOBAL block = make_block(10);
  EXPECT_EQ(0, KDBLOBWRITE(block, "NOTES"));
  EXPECT_EQ(std::vector<int>{680}, errors());
  GlobalFree(block);
}

TEST(ColourTableTest, LengthComesFromTheInformationHeader) {
  struct Case {
    uint32_t size;
    uint16_t bits;
    uint32_t compression, used;
    int64_t length;
  };
  // A 40-byte header has 4 bytes a colour: 8 bits give 256 * 4 = 1024, unless the used count says
  // 16, which gives 64. Compression 3 at 16 bits puts three 4-byte masks behind the header, 12
  // bytes; the 108-byte header holds the masks itself, so 0. The 12-byte header has 3 bytes a
  // colour, 768. A size of 20 is no known header and gives -1.
  for (const Case c : {Case{40, 8, 0, 0, 1024}, Case{40, 4, 0, 0, 64}, Case{40, 1, 0, 0, 8},
                       Case{40, 8, 0, 16, 64}, Case{40, 24, 0, 0, 0}, Case{40, 16, 3, 0, 12},
                       Case{108, 8, 0, 0, 1024}, Case{108, 32, 3, 0, 0}, Case{12, 8, 0, 0, 768},
                       Case{20, 8, 0, 0, -1}}) {
    SCOPED_TRACE(c.size * 100 + c.bits);
    // At least 40 bytes, so that the writes at 16 and 32 stay inside the buffer for the size of 20
    // too.
    std::vector<uint8_t> info(std::max<uint32_t>(c.size, 40), 0);
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) info[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, c.size);
    // The 12-byte header keeps its bit count at offset 10 and has no compression or used-colours
    // field.
    if (c.size == 12) {
      info[10] = static_cast<uint8_t>(c.bits);
    } else {
      info[14] = static_cast<uint8_t>(c.bits);
      put32(16, c.compression);
      put32(32, c.used);
    }
    EXPECT_EQ(c.length, memo::colour_table_length(info.data(), static_cast<uint32_t>(info.size())));
  }
}

}  // namespace
}  // namespace kordin::testing

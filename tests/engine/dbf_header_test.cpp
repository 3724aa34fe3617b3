// Reading table headers: what is accepted, what is refused, and that nothing crashes.
#include <algorithm>
#include <iterator>
#include <random>

#include "engine/dbf_header.h"
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/field_descriptor.h"
#include "platform/kernel/dos_services.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

using engine::FieldDescriptor;

class DbfHeaderTest : public EngineTest {
 protected:
  // Meant for use after a successful open, when there is a current table to describe.
  const FieldDescriptor* fields() { return static_cast<const FieldDescriptor*>(VBFLDPTR()); }
};

TEST_F(DbfHeaderTest, FieldTableHasNamesTypesLengthsAndOffsets) {
  const std::string path = file("t.dbf");
  DbfBuilder({{"name", 'C', 10}, {"BALANCE", 'N', 10, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}})
      .record({"X", "1.00", "20000101", "T"})
      .write(path);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  ASSERT_EQ(KDFIELDCOUNT(), 4);
  // One byte for the deletion flag plus 10 + 10 + 8 + 1. The flag is at offset 0, so the fields
  // start at 1, 11, 21 and 29.
  EXPECT_EQ(KDRECSIZE(), 30);
  const FieldDescriptor* f = fields();
  EXPECT_STREQ(f[0].name, "NAME");
  EXPECT_EQ(f[0].type, 'C');
  EXPECT_EQ(f[0].offset, 1);
  EXPECT_EQ(f[1].length, 10);
  EXPECT_EQ(f[1].decimals, 2);
  EXPECT_EQ(f[1].offset, 11);
  EXPECT_EQ(f[3].offset, 29);
}

// dBASE III and IV tables (and unknown version bytes) open as ever; FoxPro-family tables open
// for reading only; FoxBase/dBASE II and dBASE 7 headers are laid out otherwise: refused.
TEST_F(DbfHeaderTest, VersionBytesOpenReadOnlyOrAreRefused) {
  struct Case {
    uint8_t version;
    int read_write_error;  // 0: KDUSEDBF opens it
    int read_only_error;
  };
  const int kForeign = engine::kErrNotXbase;
  const int kWrite = engine::kErrFileWrite;
  for (const Case c : {Case{0x03, 0, 0}, Case{0x83, 0, 0}, Case{0x8B, 0, 0}, Case{0x00, 0, 0},
                       Case{0x30, kWrite, 0}, Case{0x31, kWrite, 0}, Case{0x32, kWrite, 0},
                       Case{0xF5, kWrite, 0}, Case{0xFB, kWrite, 0}, Case{0x02, kForeign, kForeign},
                       Case{0x04, kForeign, kForeign}, Case{0x8C, kForeign, kForeign}}) {
    const std::string path = file("v" + std::to_string(c.version) + ".dbf");
    DbfBuilder({{"A", 'C', 3}}).record({"abc"}).version(c.version).write(path);
    const std::vector<uint8_t> before = read_file(path);
    for (const bool read_only : {false, true}) {
      const int expected = read_only ? c.read_only_error : c.read_write_error;
      const int16_t area = read_only ? KDUSEDBFRO(path.c_str()) : KDUSEDBF(path.c_str());
      EXPECT_EQ(area != 0, expected == 0) << int(c.version) << " read-only " << read_only;
      EXPECT_EQ(errors(), expected ? std::vector<int>{expected} : std::vector<int>{}) << int(c.version);
      if (!area) continue;
      EXPECT_EQ(KDNUMRECS(), 1);
      if (c.read_write_error == kWrite) {
        EXPECT_EQ(KDUSEDBF(path.c_str()), 0) << "an open read-only FoxPro table stays so";
        EXPECT_EQ(errors(), std::vector<int>{kWrite});
      }
      KDCLOSE();
    }
    // Only a table opened for reading and writing is stamped when it is closed.
    std::vector<uint8_t> expected = before;
    if (c.read_write_error == 0) {
      const kernel::LocalTime now = kernel::local_time();
      expected[1] = static_cast<uint8_t>(now.year - 1900);
      expected[2] = static_cast<uint8_t>(now.month);
      expected[3] = static_cast<uint8_t>(now.day);
    }
    EXPECT_EQ(read_file(path), expected) << int(c.version);
  }
  EXPECT_EQ(KDDBFCURRENT(), 0);
}

TEST_F(DbfHeaderTest, MissingTerminatorKeepsTheWholeDescriptors) {
  const std::string path = file("t.dbf");
  // With no 0x0D to stop at, the reader has to end the field list by the header length. The record
  // is 1 + 3 + 4 = 8 bytes.
  DbfBuilder({{"A", 'C', 3}, {"B", 'N', 4}}).terminator(false).record({"abc", "1234"}).write(path);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDFIELDCOUNT(), 2);
  EXPECT_EQ(KDRECSIZE(), 8);
}

TEST_F(DbfHeaderTest, CharacterFieldLongerThan255) {
  const std::string path = file("t.dbf");
  DbfBuilder({{"NOTE", 'C', 300}}).record({"hello"}).write(path);
  const auto bytes = read_file(path);
  // Bytes 48 and 49 are bytes 16 and 17 of the first descriptor: 0x012C is 300, low byte first.
  // This makes sure of the input before the reader is judged by it.
  ASSERT_EQ(bytes[48], 0x2C);
  ASSERT_EQ(bytes[49], 0x01);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDFIELDCOUNT(), 1);
  EXPECT_EQ(fields()[0].length, 300);
  EXPECT_EQ(KDRECSIZE(), 301);
}

TEST_F(DbfHeaderTest, RecordCountComesFromTheFileSize) {
  const std::string path = file("t.dbf");
  DbfBuilder b({{"A", 'C', 9}});
  for (int i = 0; i < 10; ++i) b.record({"r" + std::to_string(i)});
  // The header claims 100 records, but 104 bytes of data follow it. At 10 bytes a record that is
  // ten whole ones, and the four bytes left over do not count.
  std::vector<uint8_t> bytes = b.claimed_count(100).end_mark(false).bytes();
  bytes.insert(bytes.end(), {' ', 'p', 'a', 'r'});  // a partial eleventh record
  write_file(path, bytes);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 10);
}

// A table without fields has records of the deletion flag alone: its end-of-file mark is no
// record, and a table that lacks the mark keeps its last record.
TEST_F(DbfHeaderTest, OneByteRecordsLeaveTheEndOfFileMarkOut) {
  for (const bool mark : {true, false}) {
    const std::string path = file(mark ? "marked.dbf" : "unmarked.dbf");
    std::vector<uint8_t> bytes = DbfBuilder(std::vector<TestField>{}).end_mark(mark).bytes();
    // The three records go in front of the mark if there is one, else at the end. So four bytes
    // follow the header in the marked table and three in the other, and both must count as three
    // records.
    bytes.insert(bytes.end() - (mark ? 1 : 0), {' ', '*', ' '});
    // The low byte of the header's record count, made to agree with the records just added.
    bytes[4] = 3;
    write_file(path, bytes);
    ASSERT_EQ(KDUSEDBFRO(path.c_str()), 1) << mark;
    EXPECT_EQ(KDRECSIZE(), 1);
    EXPECT_EQ(KDNUMRECS(), 3) << mark;
    KDCLOSE();
  }
}

TEST_F(DbfHeaderTest, OemFieldNamesShowInAnsiWhenTheTableIsOem) {
  // 0x8E is Ä in code page 437 and an upper-case Ž-like letter nowhere near it in 1252.
  const std::string path = file("t.dbf");
  std::vector<uint8_t> bytes = DbfBuilder({{"abc", 'C', 2}}).bytes();
  // Byte 32 is the first letter of the first field name.
  bytes[32] = 0x8E;
  write_file(path, bytes);
  KDSETANSI(0);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(static_cast<unsigned char>(fields()[0].name[0]), 0xC4);  // Ä in Windows-1252
  EXPECT_EQ(std::string(fields()[0].name + 1), "BC");
  // The setting changes while the table is closed, so each open reads the name under one setting:
  // translated with 0, taken as it is with 1.
  KDCLOSE();
  KDSETANSI(1);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(static_cast<unsigned char>(fields()[0].name[0]), 0x8E);
}

TEST_F(DbfHeaderTest, RecordLengthOf32768IsRefused) {
  const std::string path = file("t.dbf");
  // 1 + 32000 + 767 = 32768, one more than a signed 16-bit length can hold. The lengths agree with
  // the fields, so the error is the one for record length and not the one for a foreign file.
  DbfBuilder({{"A", 'C', 32000}, {"B", 'C', 767}}).write(path);
  EXPECT_EQ(KDUSEDBF(path.c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrInvalidRecordLength});
  EXPECT_EQ(KDDBFCURRENT(), 0);
}

// Overwrites the header length, low byte first, in a copy of the bytes. The descriptors stay as
// they were, so the two can be made to disagree.
std::vector<uint8_t> header_length(std::vector<uint8_t> bytes, uint16_t length) {
  bytes[8] = static_cast<uint8_t>(length);
  bytes[9] = static_cast<uint8_t>(length >> 8);
  return bytes;
}

// The same for the record length in bytes 10 and 11, leaving the field lengths alone.
std::vector<uint8_t> record_length(std::vector<uint8_t> bytes, uint16_t length) {
  bytes[10] = static_cast<uint8_t>(length);
  bytes[11] = static_cast<uint8_t>(length >> 8);
  return bytes;
}

// The 100-byte header of a shapefile's .shp, which people rename to .dbf by mistake.
std::vector<uint8_t> shapefile_header() {
  // The first byte is 0, which passes as a version byte, so the refusal has to come from the
  // lengths: bytes 8 to 11 stay 0, giving a header length and a record length of 0.
  std::vector<uint8_t> bytes(100 + 6904 * 8, 0);
  const uint8_t file_code[] = {0x00, 0x00, 0x27, 0x0A};
  std::copy(std::begin(file_code), std::end(file_code), bytes.begin());
  bytes[28] = 0xE8;  // version 1000
  bytes[29] = 0x03;
  bytes[32] = 5;  // polygons
  return bytes;
}

struct BadHeader {
  const char* what;
  std::vector<uint8_t> bytes;
};

TEST_F(DbfHeaderTest, BadHeadersReport1448AndLeaveTheEngineAsItWas) {
  customers("good.dbf");
  ASSERT_EQ(KDUSEDBF(file("good").c_str()), 1);
  std::vector<uint8_t> negative = DbfBuilder({{"A", 'C', 3}}).bytes();
  // Sets the top bit of the header length, which makes it negative as a signed 16-bit number.
  negative[9] = 0x80;
  std::vector<uint8_t> longer = DbfBuilder({{"A", 'C', 3}}).bytes();
  longer[8] = 0xFF;
  // The length is now 0x7FFF, 32767 bytes, in a file of about a hundred.
  longer[9] = 0x7F;
  // Several cases miss by one. Two descriptors need 32 + 64 = 96 bytes of header and get 95; a
  // 3-character field needs a record of 4 bytes and is given 3 or 5. The reader must reject a
  // record length that is off in either direction.
  const std::vector<BadHeader> cases = {
      {"empty", {}},
      {"nine bytes", {3, 1, 2, 3, 0, 0, 0, 0, 0}},
      {"negative header length", negative},
      {"header longer than the file", longer},
      {"header length 10", header_length(DbfBuilder({{"A", 'C', 3}}).record({"abc"}).bytes(), 10)},
      {"header length 32", header_length(DbfBuilder({{"A", 'C', 3}}).bytes(), 32)},
      {"header length short of the second descriptor",
       header_length(DbfBuilder({{"A", 'C', 3}, {"B", 'C', 4}}).bytes(), 95)},
      {"record length short of the fields", record_length(DbfBuilder({{"A", 'C', 3}}).bytes(), 3)},
      {"record length beyond the fields", record_length(DbfBuilder({{"A", 'C', 3}}).bytes(), 5)},
      {"record length 0", record_length(DbfBuilder({{"A", 'C', 3}}).bytes(), 0)},
      {"a shapefile's .shp", shapefile_header()},
  };
  for (const BadHeader& c : cases) {
    const std::string path = file("bad.dbf");
    // Every case reuses the same path, so a failed open must not hold on to the file or to what it
    // read from it.
    write_file(path, c.bytes);
    EXPECT_EQ(KDUSEDBF(path.c_str()), 0) << c.what;
    EXPECT_EQ(errors(), std::vector<int>{engine::kErrNotXbase}) << c.what;
    EXPECT_EQ(KDDBFCURRENT(), 1) << c.what;
  }
  // Slots count from 0: the good table in area 1 fills slot 0, so slot 1 has to be the first free
  // one.
  EXPECT_EQ(engine::engine().work_areas.first_free(), 1) << "the failed opens gave their areas back";
  EXPECT_EQ(KDNUMRECS(), 3);
}

// Random bytes and mutations of a good header open or fail with a numbered error, never crash.
TEST_F(DbfHeaderTest, NoByteSequenceCrashesTheReader) {
  // The fixed seed gives the same 400 inputs on every run, so a failure can be repeated.
  std::mt19937 random(20261222);
  const auto foxpro = [](const std::vector<uint8_t>& bytes) {
    return !bytes.empty() && engine::table_family(bytes[0]) == engine::TableFamily::kFoxPro;
  };
  const std::vector<uint8_t> good =
      DbfBuilder({{"A", 'C', 3}, {"N", 'N', 5, 2}}).record({"abc", "1.25"}).bytes();
  const std::string path = file("fuzz.dbf");
  for (int round = 0; round < 400; ++round) {
    std::vector<uint8_t> bytes = good;
    // Every fourth round cuts the file to 0 to 79 bytes, which ends it inside the second
    // descriptor or earlier. An empty file is possible, so the loop below checks for it before
    // taking a remainder by the size.
    if (round % 4 == 0) bytes.resize(random() % 80);
    for (int flips = 1 + random() % 6; flips > 0 && !bytes.empty(); --flips) {
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    }
    write_file(path, bytes);
    const int16_t area = KDUSEDBF(path.c_str());
    if (area) {
      // The count is not checked, as damaged bytes may give any number; the call only has to
      // return.
      KDNUMRECS();
      KDCLOSE();
    }
    for (int number : errors()) {
      // The write error is allowed only if the changed first byte marks a FoxPro table, since
      // those refuse a read-write open.
      EXPECT_TRUE(number == engine::kErrNotXbase || number == engine::kErrInvalidRecordLength ||
                  number == engine::kErrOutOfMemory || (number == engine::kErrFileWrite && foxpro(bytes)))
          << number;
    }
  }
  EXPECT_EQ(KDDBFCURRENT(), 0);
}

}  // namespace
}  // namespace kordin::testing

namespace kordin::testing {
namespace {

// The table another xBase program wrote: its header ends with 0x0D 0x00 after the descriptors.
TEST_F(DbfHeaderTest, PeerTableHeader) {
  const std::string path = file("cust.dbf");
  // Works on a copy in the test's own folder, so the shared fixture is never opened by the engine.
  write_file(path, read_file(std::string(KORDIN_PEER_FIXTURES) + "cust.dbf"));
  ASSERT_EQ(KDUSEDBFRO(path.c_str()), 1);
  const struct { const char* name; char type; int length, decimals; } expected[] = {
      {"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"BALANCE", 'N', 10, 2}, {"QTY", 'N', 5, 0},
      {"BORN", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0},
  };
  ASSERT_EQ(KDFIELDCOUNT(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(fields()[i].name, expected[i].name);
    EXPECT_EQ(fields()[i].type, expected[i].type);
    EXPECT_EQ(fields()[i].length, expected[i].length);
    EXPECT_EQ(fields()[i].decimals, expected[i].decimals);
  }
  // 1 + 20 + 15 + 10 + 5 + 8 + 1 + 10 = 70, with the memo field taking ten bytes in the record.
  EXPECT_EQ(KDRECSIZE(), 70);
  EXPECT_EQ(KDNUMRECS(), 200);
  // 32 + 7 * 32 = 256, plus the two closing bytes. The extra 0x00 belongs to the header, so
  // records start at 258, not right after the 0x0D.
  EXPECT_EQ(engine::header_length(*engine::current_work_area()), 258);
}

}  // namespace
}  // namespace kordin::testing

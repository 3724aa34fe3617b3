// Creating tables: the corrections a new table's fields get, the header written, and what
// other readers make of the file.
#include <cstring>
#include <filesystem>

#include "tests/engine/child_process.h"
#include "engine/field_descriptor.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

// The descriptor starts zeroed, so a short name ends with a zero byte. A name as long as the array
// or longer is cut there and has no closing zero.
engine::FieldDescriptor descriptor(const char* name, char type, int length, int decimals = 0) {
  engine::FieldDescriptor d{};
  std::memcpy(d.name, name, std::min<size_t>(std::strlen(name), sizeof d.name));
  d.type = type;
  d.length = static_cast<uint16_t>(length);
  d.decimals = static_cast<uint16_t>(decimals);
  return d;
}

// A field as it lies in the file, with bytes 16 and 17 kept raw because their meaning depends on
// the type: for C they are the length, low byte first; for N they are length and decimals.
struct StoredField {
  std::string name;
  char type;
  int byte16, byte17;
};

// Descriptor i starts at 32 * (i + 1), since the file header takes the first 32 bytes. The name is
// limited to 11 bytes in case no zero ends it. The caller must pass enough bytes for descriptor i.
StoredField stored_field(const std::vector<uint8_t>& bytes, int i) {
  const uint8_t* d = bytes.data() + 32 * (i + 1);
  return {std::string(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), 11)),
          static_cast<char>(d[11]), d[16], d[17]};
}

using CreateTest = EngineTest;

TEST_F(CreateTest, FieldsAreCorrectedAsANewTableNeedsThem) {
  struct Case {
    engine::FieldDescriptor given;
    StoredField stored;
  };
  // An unknown type becomes C, and a length of 300 is 0x012C, stored as 0x2C, 0x01. Numbers are
  // held to 19 digits, and decimals to the length less 2: 25,30 becomes 19,17, and 2,1 becomes
  // 2,0. A length of 0 becomes 1, L is 1 and D is 8 whatever was asked for. Names stop at the
  // first character that cannot be in one, or after ten.
  const Case cases[] = {
      {descriptor("name x", 'X', 300), {"NAME", 'C', 0x2C, 0x01}},  // blank ends the name
      {descriptor("amount", 'n', 25, 30), {"AMOUNT", 'N', 19, 17}},
      {descriptor("SMALL", 'N', 2, 1), {"SMALL", 'N', 2, 0}},
      {descriptor("ZERO", 'F', 0, 0), {"ZERO", 'F', 1, 0}},
      {descriptor("FLAG", 'L', 7), {"FLAG", 'L', 1, 0}},
      {descriptor("BORN", 'd', 3), {"BORN", 'D', 8, 0}},
      {descriptor("A-B", 'C', 0), {"A", 'C', 1, 0}},
      {descriptor("LONGFIELDNAME", 'C', 4), {"LONGFIELDN", 'C', 4, 0}},
  };
  std::vector<engine::FieldDescriptor> fields;
  for (const Case& c : cases) fields.push_back(c.given);
  const std::string path = file("new.dbf");
  // VBCREATE answers 0 for success and -1 for failure, while KD calls such as KDCREATEDBF answer
  // -1 for success and 0 for failure.
  EXPECT_EQ(VBCREATE(path.c_str(), static_cast<int16_t>(fields.size()), fields.data()), 0);
  EXPECT_EQ(KDDBFCURRENT(), 1);
  // The new work area is not registered for the task: the caller selects it.
  KDSELECTDBF(1);
  const std::vector<uint8_t> bytes = read_file(path);
  const int n = static_cast<int>(fields.size());
  // 32 bytes of header, 32 for each field, then the 0x0D that ends the descriptors and the 0x1A
  // that ends the file: 290 bytes for these eight fields.
  ASSERT_EQ(bytes.size(), static_cast<size_t>(32 * n + 34));
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24, 0);
  EXPECT_EQ(bytes[8] | bytes[9] << 8, 32 * n + 33);
  // The leading 1 is the deletion flag in front of every record; the rest are the corrected
  // lengths, not the ones asked for.
  EXPECT_EQ(bytes[10] | bytes[11] << 8, 1 + 300 + 19 + 2 + 1 + 1 + 8 + 1 + 4);
  EXPECT_EQ(bytes[32 * n + 32], 0x0D);
  EXPECT_EQ(bytes[32 * n + 33], 0x1A);
  for (int i = 0; i < n; ++i) {
    const StoredField got = stored_field(bytes, i);
    EXPECT_EQ(got.name, cases[i].stored.name) << i;
    EXPECT_EQ(got.type, cases[i].stored.type) << i;
    EXPECT_EQ(got.byte16, cases[i].stored.byte16) << i;
    EXPECT_EQ(got.byte17, cases[i].stored.byte17) << i;
  }
  EXPECT_EQ(KDFIELDSIZE("NAME"), 300);
  EXPECT_TRUE(errors().empty());
}

TEST_F(CreateTest, RefusesWhatNoHeaderCanHoldWithoutTouchingTheFile) {
  const std::string path = customers("keep.dbf");
  const std::vector<uint8_t> before = read_file(path);
  std::vector<engine::FieldDescriptor> many(1023, descriptor("F", 'C', 1));
  // The header would take 32 * 1023 + 33 = 32769 bytes, more than the 32767 a signed 16-bit length
  // can hold.
  EXPECT_EQ(VBCREATE(path.c_str(), 1023, many.data()), -1);
  EXPECT_EQ(errors(), std::vector<int>{600});
  // 300 fields of 200 bytes: no record of that length can be read back.
  std::vector<engine::FieldDescriptor> wide(200, descriptor("W", 'C', 200));
  // The header fits here with 6433 bytes, but the record would take 1 + 200 * 200 = 40001, so a
  // different error number comes back.
  EXPECT_EQ(VBCREATE(path.c_str(), 200, wide.data()), -1);
  EXPECT_EQ(errors(), std::vector<int>{948});
  // Unchanged bytes show that both refusals come before the existing file is emptied.
  EXPECT_EQ(read_file(path), before);
}

TEST_F(CreateTest, ReplacesATableTheTaskHasOpen) {
  const std::string path = customers();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  const engine::FieldDescriptor field = descriptor("CODE", 'C', 4);
  // The path is still open in work area 1. The new table ends up in that same area, with none of
  // the old records or fields.
  EXPECT_EQ(VBCREATE(path.c_str(), 1, &field), 0);
  KDSELECTDBF(1);
  EXPECT_EQ(KDNUMRECS(), 0);
  EXPECT_EQ(KDFIELDCOUNT(), 1);
  EXPECT_EQ(text(KDFIELDNAME(1)), "CODE");
  EXPECT_TRUE(errors().empty());
}

TEST_F(CreateTest, CreateDbfReadsTheFieldTextsAndLeavesTheTableClosed) {
  const std::string other = customers();
  ASSERT_EQ(KDUSEDBF(other.c_str()), 1);
  // Each field text takes 16 characters with nothing between them: ten for the name, then type,
  // length and decimals, right-aligned. The length of 20 for BORN is corrected to 8 like any date.
  const std::string texts = std::string("CODE      C  6 0") + "BORN      D 20 0" + "PRICE     N 10 2";
  const std::string path = file("made.dbf");
  EXPECT_EQ(KDCREATEDBF(path.c_str(), 3, texts.c_str()), -1);
  EXPECT_EQ(KDAREADBF(path.c_str()), 0);
  // The table made on the way is closed again and the caller's table is current as before, unlike
  // VBCREATE, which leaves its new area current.
  EXPECT_EQ(KDDBFCURRENT(), 1);
  const std::vector<uint8_t> bytes = read_file(path);
  EXPECT_EQ(stored_field(bytes, 1).byte16, 8);
  EXPECT_EQ(stored_field(bytes, 2).byte16, 10);
  EXPECT_EQ(stored_field(bytes, 2).byte17, 2);
  EXPECT_EQ(bytes[10] | bytes[11] << 8, 1 + 6 + 8 + 10);

  EXPECT_EQ(KDCREATEDBF(file("no/such/dir/x.dbf").c_str(), 3, texts.c_str()), 0);
  const std::vector<int> reported = errors();
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), 340);
  EXPECT_EQ(KDDBFCURRENT(), 1);
}

TEST_F(CreateTest, CopyStructureMakesAnEmptyTwinButNeverOverwritesItsSource) {
  const std::string path = customers();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  const std::string twin = file("twin.dbf");
  EXPECT_EQ(KDCOPYSTRUC(twin.c_str()), -1);
  EXPECT_EQ(KDDBFCURRENT(), 1);
  const std::vector<uint8_t> source = read_file(path);
  const std::vector<uint8_t> copy = read_file(twin);
  ASSERT_EQ(copy.size(), 32u * 2 + 34);
  // Only the two descriptors, bytes 32 to 95, are compared. The header in front of them differs by
  // design: the source counts three records and the twin none.
  EXPECT_TRUE(std::equal(source.begin() + 32, source.begin() + 96, copy.begin() + 32));

  EXPECT_EQ(KDCOPYSTRUC(path.c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{340});
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(KDCOPYSTRUC(file("x.dbf").c_str()), -1);
  // Without a current table there is no structure to copy, which has its own error number, 1409.
  KDCLOSE();
  EXPECT_EQ(KDCOPYSTRUC(file("y.dbf").c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{1409});
}

TEST_F(CreateTest, OtherReadersReadWhatWeCreate) {
  const engine::FieldDescriptor fields[] = {descriptor("NAME", 'C', 12), descriptor("PRICE", 'N', 8, 2),
                                            descriptor("BORN", 'D', 8), descriptor("OK", 'L', 1)};
  const std::string path = file("peer.dbf");
  ASSERT_EQ(VBCREATE(path.c_str(), 4, fields), 0);
  KDSELECTDBF(1);
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  KDREPLSTRING("NAME", "Zoe");
  const double price = 12.5;
  KDREPLDOUBLE("PRICE", &price);
  KDREPLDATE("BORN", "05-Jan-1993");
  KDREPLLOGICAL("OK", -1);
  // The record has to be written and the table closed before the other process opens the file, or
  // it could read an unfinished one.
  ASSERT_EQ(KDWRITE(), -1);
  ASSERT_EQ(KDCLOSE(), -1);
  const std::string script =
      "import sys, dbfread, dbf\n"
      "t = dbfread.DBF(sys.argv[1])\n"
      "print([(f.name, f.type, f.length, f.decimal_count) for f in t.fields])\n"
      "for r in t: print(r['NAME'], r['PRICE'], r['BORN'], r['OK'])\n"
      "d = dbf.Table(sys.argv[1]); d.open()\n"
      "for r in d: print(r.name.strip(), r.price)\n";
  EXPECT_EQ(python_output(folder_.path().string(), script, path),
            "[('NAME', 'C', 12, 0), ('PRICE', 'N', 8, 2), ('BORN', 'D', 8, 0), ('OK', 'L', 1, 0)]\n"
            "Zoe 12.5 1993-01-05 True\n"
            "Zoe 12.5\n");
}

TEST_F(CreateTest, TablesOtherProgramsCreateOpenHere) {
  const std::string path = file("theirs.dbf");
  const std::string script =
      "import sys, dbf\n"
      "t = dbf.Table(sys.argv[1], 'NAME C(10); QTY N(5,0)', dbf_type='db3'); t.open(dbf.READ_WRITE)\n"
      "t.append(('Ann', 4)); t.append(('Ben', 38)); t.close()\n";
  // The script's output is not looked at: if it made no table, the open below fails and ends the
  // test.
  python_output(folder_.path().string(), script, path);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDNUMRECS(), 2);
  ASSERT_EQ(KDGO(2), -1);
  EXPECT_EQ(text(KDFIELDTRIM("NAME")), "Ben");
  EXPECT_EQ(KDLONG("QTY"), 38);
}

}  // namespace
}  // namespace kordin::testing

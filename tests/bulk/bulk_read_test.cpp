// The bulk read: every field type decoded into its column with its nulls, text from the
// table's code page, ranges that go on where the last one stopped, index order and filters,
// memos inline, and Visual FoxPro's binary types.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/error_numbers.h"
#include "kordin_bulk.h"
#include "tests/memo/memo_fixture.h"
#include "tests/support/fpt_builder.h"

namespace kordin::testing {
namespace {

using Batch = std::unique_ptr<kordin_bulk_batch, void (*)(kordin_bulk_batch*)>;

Batch read(int32_t rows, int32_t code_page = KORDIN_BULK_TABLE_CODE_PAGE, uint32_t flags = 0) {
  return Batch(kordin_bulk_read(rows, code_page, flags), kordin_bulk_free);
}

// Row `row` of a column as text: "null", the number, the day number, the text.
std::string value(const kordin_bulk_column& column, int row) {
  if (column.nulls[row] == KORDIN_BULK_OVERFLOW) return "stars";
  if (column.nulls[row] == KORDIN_BULK_INVALID) return "invalid";
  if (column.nulls[row]) return "null";
  char text[64];
  switch (column.kind) {
    case KORDIN_BULK_INT64:
    case KORDIN_BULK_TIMESTAMP:
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(static_cast<const int64_t*>(column.values)[row]));
      return text;
    case KORDIN_BULK_DOUBLE:
      std::snprintf(text, sizeof text, "%.17g", static_cast<const double*>(column.values)[row]);
      return text;
    case KORDIN_BULK_DATE:
      return std::to_string(static_cast<const int32_t*>(column.values)[row]);
    case KORDIN_BULK_LOGICAL:
      return static_cast<const uint8_t*>(column.values)[row] ? "true" : "false";
    case KORDIN_BULK_TEXT:
    case KORDIN_BULK_BYTES:
      return std::string(column.bytes + column.offsets[row], column.bytes + column.offsets[row + 1]);
    default:
      return "?";
  }
}

// Every row as its record number and the values of its columns, "|"-separated.
std::vector<std::string> rows(const kordin_bulk_batch& batch) {
  std::vector<std::string> out;
  for (int row = 0; row < batch.rows; ++row) {
    std::string line = std::to_string(batch.recnos[row]) + (batch.deleted[row] ? "*" : "");
    for (int c = 0; c < batch.column_count; ++c) line += "|" + value(batch.columns[c], row);
    out.push_back(line);
  }
  return out;
}

class BulkReadTest : public MemoTest {
 protected:
  // Writes the table, with the descriptor flags of Visual FoxPro set where asked.
  std::string write(DbfBuilder& builder, const std::string& name = "t.dbf", uint8_t driver = 0,
                    const std::vector<std::pair<int, uint8_t>>& flags = {}) {
    std::vector<uint8_t> bytes = builder.bytes();
    bytes[29] = driver;
    for (const auto& [field, flag] : flags) bytes[32 + 32 * static_cast<size_t>(field) + 18] = flag;
    const std::string path = file(name);
    write_file(path, bytes);
    return path;
  }
};

TEST_F(BulkReadTest, EachTypeWithItsNulls) {
  DbfBuilder builder({{"NAME", 'C', 8}, {"PRICE", 'N', 8, 2}, {"QTY", 'N', 5}, {"BORN", 'D', 8}, {"OK", 'L', 1},
                      {"BIG", 'N', 20}});
  builder.record({"  Ann ", "   12.50", "   -3", "19991231", "T", "12345678901234567890"})
      .record({"", "", "", "", "?", ""}, true)
      .record({"Bob", "********", "*****", "00000000", "f", "                  -1"})
      .record({"Cy", "    -.5 ", "  +7.", "20230230", "y", "  1.5"})
      .record({"Di", "  1e5   ", "  7.5", "2024 101", "n", "x"});
  ASSERT_EQ(KDUSEDBF(write(builder).c_str()), 1);
  const Batch batch = read(100);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->column_count, 6);
  EXPECT_STREQ(batch->columns[1].name, "PRICE");
  EXPECT_EQ(batch->columns[1].kind, KORDIN_BULK_DOUBLE);
  EXPECT_EQ(batch->columns[2].kind, KORDIN_BULK_INT64);
  EXPECT_EQ(batch->columns[5].kind, KORDIN_BULK_DOUBLE) << "20 digits do not fit an int64";
  const std::vector<std::string> expected = {
      "1|  Ann|12.5|-3|2451544|true|1.2345678901234567e+19",
      "2*||null|null|null|null|null",
      "3|Bob|stars|stars|null|false|-1",
      "4|Cy|-0.5|7|invalid|true|1.5",  // 30 February is no date
      "5|Di|invalid|invalid|invalid|false|invalid",
  };
  EXPECT_EQ(rows(*batch), expected);
  EXPECT_EQ(batch->invalid, 5);
  EXPECT_EQ(batch->at_end, -1);
  EXPECT_EQ(KDEOF(), -1);
  EXPECT_TRUE(errors().empty());
}

// With KORDIN_BULK_STORED numbers and dates come as the file holds them, stars and damage too,
// for a caller that shows the digits as written; text and logicals are read as always.
TEST_F(BulkReadTest, NumbersAndDatesAsStored) {
  DbfBuilder builder({{"NAME", 'C', 4}, {"PRICE", 'N', 8, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}});
  builder.record({"Ann ", "   12.50", "20230230", "T"}).record({"", "********", "        ", "?"});
  ASSERT_EQ(KDUSEDBF(write(builder).c_str()), 1);
  const Batch batch = read(10, KORDIN_BULK_TABLE_CODE_PAGE, KORDIN_BULK_STORED);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->columns[1].kind, KORDIN_BULK_BYTES);
  EXPECT_EQ(batch->columns[2].kind, KORDIN_BULK_BYTES);
  EXPECT_EQ(batch->columns[3].kind, KORDIN_BULK_LOGICAL);
  const std::vector<std::string> expected = {"1|Ann|   12.50|20230230|true", "2||********|        |null"};
  EXPECT_EQ(rows(*batch), expected);
  EXPECT_EQ(batch->invalid, 0);
}

TEST_F(BulkReadTest, DecimalsReadAsTheNearestDouble) {
  const std::vector<std::string> texts = {"0.1", "0.3", "-2.675", "123456789.123456", "999999999999999",
                                          ".000000000000001", "1234567890.1234567", "33.333333333333333",
                                          "000000000000000000.5", "9007199254740993"};
  DbfBuilder builder({{"N", 'N', 20, 2}});
  for (const std::string& text : texts) builder.record({text});
  ASSERT_EQ(KDUSEDBF(write(builder).c_str()), 1);
  const Batch batch = read(100);
  ASSERT_TRUE(batch);
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(static_cast<const double*>(batch->columns[0].values)[i], std::strtod(texts[i].c_str(), nullptr)) << texts[i];
  }
}

TEST_F(BulkReadTest, TextFromTheCodePage) {
  // "а" in DOS Cyrillic (0xA0) and Windows Cyrillic (0xE0); "à" in Windows-1252 (0xE0).
  struct Case {
    uint8_t driver;
    int32_t asked;
    std::string stored, expected;
  };
  const std::vector<Case> cases = {
      {0x26, KORDIN_BULK_TABLE_CODE_PAGE, "\xA0\xA0", "аа"},
      {0xC9, KORDIN_BULK_TABLE_CODE_PAGE, "\xE0", "а"},
      {0x03, KORDIN_BULK_TABLE_CODE_PAGE, "\xE0", "à"},
      {0x00, KORDIN_BULK_TABLE_CODE_PAGE, "\xC3\xA0", "à"},  // valid UTF-8 stays
      {0x00, KORDIN_BULK_TABLE_CODE_PAGE, "\xE0", "à"},      // else Windows-1252
      {0x26, 1251, "\xE0", "а"},                             // the caller's code page wins
      {0x00, KORDIN_BULK_UTF8, "a\xFF", "a\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    DbfBuilder builder({{"NAME", 'C', 6}});
    builder.record({c.stored});
    ASSERT_EQ(KDUSEDBF(write(builder, "t.dbf", c.driver).c_str()), 1);
    const Batch batch = read(10, c.asked);
    ASSERT_TRUE(batch);
    EXPECT_EQ(rows(*batch), std::vector<std::string>{"1|" + c.expected}) << int{c.driver} << " " << c.asked;
    KDCLOSEALL();
    // The same text through kordin_bulk_decode, in the code page the read took.
    const int32_t page = c.asked ? c.asked : kordin_bulk_driver_code_page(c.driver);
    char out[16] = {};
    EXPECT_EQ(kordin_bulk_decode(c.stored.data(), static_cast<int32_t>(c.stored.size()), page, out, sizeof out),
              static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(std::string(out), c.expected) << int{c.driver} << " " << c.asked;
  }
  char cut[1] = {};
  EXPECT_EQ(kordin_bulk_decode("\xA0\xA0", 2, 866, cut, 1), 4) << "the whole length, though it did not fit";
  EXPECT_EQ(kordin_bulk_decode("x", 1, 4242, cut, 1), -1);
  EXPECT_EQ(kordin_bulk_driver_code_page(0x65), 866);
  EXPECT_EQ(kordin_bulk_driver_code_page(0x00), 0);
  DbfBuilder builder({{"NAME", 'C', 6}});
  builder.record({"x"});
  ASSERT_EQ(KDUSEDBF(write(builder).c_str()), 1);
  EXPECT_FALSE(read(10, 4242));
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrInvalidNumber});
  EXPECT_EQ(KDRECNO(), 1) << "a refused read does not move";
}

TEST_F(BulkReadTest, TextAsStoredWithTheAnsiFlagOff) {
  // With the flag off the record buffer holds the text converted from OEM; the batch decodes
  // what the file holds, in natural order and through navigation alike.
  DbfBuilder builder({{"NAME", 'C', 6}, {"N", 'N', 2}});
  builder.record({"caf\x82", " 1"}).record({"\x9A" "ber", " 2"});
  ASSERT_EQ(KDUSEDBF(write(builder, "t.dbf", 0x01).c_str()), 1);
  KDSETANSI(0);
  const std::vector<std::string> expected = {"1|café|1", "2|Über|2"};
  ASSERT_EQ(KDTOP(), -1);
  Batch batch = read(10);
  ASSERT_TRUE(batch);
  EXPECT_EQ(rows(*batch), expected);
  ASSERT_EQ(KDFILTER("N > 0"), -1);
  ASSERT_EQ(KDTOP(), -1);
  batch = read(10);
  ASSERT_TRUE(batch);
  EXPECT_EQ(rows(*batch), expected);
  KDSETANSI(1);
}

TEST_F(BulkReadTest, RangesGoOnWhereTheLastStopped) {
  // Records of 101 bytes: more than one block of natural order (1 MB) in all.
  DbfBuilder builder({{"N", 'N', 100}});
  const int count = 12000;
  for (int i = 1; i <= count; ++i) builder.record({std::to_string(i)});
  ASSERT_EQ(KDUSEDBF(write(builder).c_str()), 1);
  ASSERT_EQ(KDGO(3), -1);
  const Batch first = read(4);
  ASSERT_TRUE(first);
  EXPECT_EQ(rows(*first), (std::vector<std::string>{"3|3", "4|4", "5|5", "6|6"}));
  EXPECT_EQ(first->at_end, 0);
  EXPECT_EQ(KDRECNO(), 7);
  const Batch rest = read(count);
  ASSERT_TRUE(rest);
  ASSERT_EQ(rest->rows, count - 6);
  for (int row = 0; row < rest->rows; ++row) {
    ASSERT_EQ(rest->recnos[row], row + 7);
    ASSERT_EQ(static_cast<const double*>(rest->columns[0].values)[row], row + 7);
  }
  EXPECT_EQ(rest->at_end, -1);
  const Batch none = read(5);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->rows, 0);
  EXPECT_EQ(none->at_end, -1);
  EXPECT_FALSE(read(0));
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrInvalidRecordNumber});
}

TEST_F(BulkReadTest, IndexOrderAndFilter) {
  DbfBuilder builder({{"NAME", 'C', 8}, {"AGE", 'N', 3}});
  builder.record({"DORA", " 30"}).record({"ADAM", " 12"}).record({"CARL", " 45"}).record({"BEA", " 27"});
  ASSERT_EQ(KDUSEDBF(write(builder).c_str()), 1);
  ASSERT_GT(KDCREATENTX(file("name.ntx").c_str(), "NAME"), 0);
  ASSERT_EQ(KDTOP(), -1);
  Batch batch = read(2);
  ASSERT_TRUE(batch);
  EXPECT_EQ(rows(*batch), (std::vector<std::string>{"2|ADAM|12", "4|BEA|27"}));
  batch = read(10);
  ASSERT_TRUE(batch);
  EXPECT_EQ(rows(*batch), (std::vector<std::string>{"3|CARL|45", "1|DORA|30"}));
  EXPECT_EQ(batch->at_end, -1);

  ASSERT_EQ(KDFILTER("AGE > 20"), -1);
  ASSERT_EQ(KDTOP(), -1);
  batch = read(10);
  ASSERT_TRUE(batch);
  EXPECT_EQ(rows(*batch), (std::vector<std::string>{"4|BEA|27", "3|CARL|45", "1|DORA|30"}));
  ASSERT_EQ(KDNTXDESELECT(), -1);
  ASSERT_EQ(KDTOP(), -1);
  batch = read(10);
  ASSERT_TRUE(batch);
  EXPECT_EQ(rows(*batch), (std::vector<std::string>{"1|DORA|30", "3|CARL|45", "4|BEA|27"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(BulkReadTest, NoRecordLocksInLockModeOne) {
  customers();
  ASSERT_EQ(KDUSEDBF(file("cust.dbf").c_str()), 1);
  KDSETLOCKS(1);
  const Batch batch = read(2);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->rows, 2);
  EXPECT_EQ(KDISRECLOCKED(), 0);
  EXPECT_EQ(KDSETLOCKS(1), 1) << "the lock mode is as it was";
}

TEST_F(BulkReadTest, MemosInlineOnRequest) {
  open_memo_table(3);
  go(1);
  ASSERT_EQ(KDREPLMEMO("NOTES", "first\r\nsecond"), -1);
  go(3);
  ASSERT_EQ(KDREPLMEMO("NOTES", sample_text(3, 2000).c_str()), -1);
  ASSERT_EQ(KDWRITE(), -1);
  ASSERT_EQ(KDTOP(), -1);
  Batch batch = read(10, KORDIN_BULK_TABLE_CODE_PAGE, KORDIN_BULK_MEMOS);
  ASSERT_TRUE(batch);
  EXPECT_EQ(rows(*batch), (std::vector<std::string>{"1|NAME1|first\r\nsecond", "2|NAME2|null",
                                                    "3|NAME3|" + sample_text(3, 2000)}));
  ASSERT_EQ(KDTOP(), -1);
  batch = read(10);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->columns[1].kind, KORDIN_BULK_NONE);
  EXPECT_EQ(rows(*batch), (std::vector<std::string>{"1|NAME1|null", "2|NAME2|null", "3|NAME3|null"}));
}

TEST_F(BulkReadTest, DbaseFourMemoBlocksByTheirLength) {
  // Block 1 holds "new text" (length 8 + 8) over the tail of a longer old one; block 2 says it
  // runs past the end of the file.
  DbfBuilder builder({{"NOTES", 'M', 10}});
  builder.version(0x8B).record({"         1"}).record({"         2"}).record({""});
  table_ = write(builder, "four.dbf");
  std::vector<uint8_t> memo(512 * 2, 0);
  memo[20] = 0x00;
  memo[21] = 0x02;  // 512-byte blocks
  const std::string first = std::string("\xFF\xFF\x08\x00\x10\x00\x00\x00", 8) + "new textold tail\x1F";
  const std::string second = std::string("\xFF\xFF\x08\x00\x00\x10\x00\x00", 8) + "short";
  std::copy(first.begin(), first.end(), memo.begin() + 512);
  memo.resize(1024);
  memo.insert(memo.end(), second.begin(), second.end());
  write_file(file("four.dbt"), memo);
  ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
  const Batch batch = read(10, KORDIN_BULK_TABLE_CODE_PAGE, KORDIN_BULK_MEMOS);
  ASSERT_TRUE(batch);
  EXPECT_EQ(rows(*batch), (std::vector<std::string>{"1|new text", "2|invalid", "3|null"}));
  EXPECT_EQ(batch->memo_errors, 1);
  EXPECT_EQ(errors(), std::vector<int>{engine::kErrFileRead});
}

TEST_F(BulkReadTest, VisualFoxProTypes) {
  auto bytes = [](uint64_t value, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
  };
  double half = -2.5;
  uint64_t half_bits = 0;
  std::memcpy(&half_bits, &half, sizeof half);
  // 2451545 is 2000-01-01; 90,061,000 ms past midnight is 25:01:01, what is stored is kept.
  DbfBuilder builder({{"I", 'I', 4}, {"Y", 'Y', 8}, {"B", 'B', 8}, {"T", 'T', 8}, {"NOTES", 'M', 4},
                      {"V", 'V', 6}, {"G", 'G', 4}, {"_NullFlags", '0', 1}});
  builder.version(0x30);
  builder.record({bytes(static_cast<uint32_t>(-7), 4), bytes(123456, 8), bytes(half_bits, 8),
                  bytes(2451545, 4) + bytes(3723000, 4), binary_reference(8), "ab\0\0\0\2", "\1\2\3\4",
                  std::string(1, '\0')});
  builder.record({bytes(1, 4), bytes(0, 8), bytes(0, 8), bytes(0, 8), binary_reference(9), "abcdef",
                  bytes(0, 4), std::string(1, '\x03')});
  table_ = write(builder, "fox.dbf", 0, {{5, 0x02}});
  memo_ = file("fox.fpt");
  write_file(memo_, fpt_file(64, {{8, 1, "fox memo"}, {9, 0, "picture"}}));
  ASSERT_EQ(KDUSEDBFRO(table_.c_str()), 1);
  const Batch batch = read(10, KORDIN_BULK_TABLE_CODE_PAGE, KORDIN_BULK_MEMOS);
  ASSERT_TRUE(batch);
  const std::vector<std::string> expected = {
      "1|-7|12.345599999999999|-2.5|946688523000|fox memo|ab|\1\2\3\4|" + std::string(1, '\0'),
      "2|1|0|0|null|invalid|null|" + std::string(4, '\0') + "|\3",  // a picture is no text
  };
  EXPECT_EQ(rows(*batch), expected) << "V: its length in the last byte; its null flag set in row 2";
  EXPECT_EQ(batch->memo_errors, 1) << "a picture is no text";
  EXPECT_EQ(batch->columns[6].kind, KORDIN_BULK_BYTES);
}

}  // namespace
}  // namespace kordin::testing

// Field names, reading and replacing fields, writing and appending records, and the files
// that come out as other xBase readers see them.
#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "tests/engine/child_process.h"
#include "engine/error_numbers.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {
namespace {

using namespace engine;

// Every field type: NAME C10, CUSTOMERID C5 (a 10-character name), PRICE N8.2, COUNT N3,
// BORN D, ACTIVE L.
class FieldsTest : public EngineTest {
 protected:
  std::string table() {
    const std::string path = file("items.dbf");
    DbfBuilder({{"NAME", 'C', 10}, {"CUSTOMERID", 'C', 5}, {"PRICE", 'N', 8, 2},
                {"COUNT", 'N', 3}, {"BORN", 'D', 8}, {"ACTIVE", 'L', 1}})
        .record({"Anna", "A1", "   12.50", " 42", "19930105", "T"})
        .record({"", "", "    0.00", "   ", "        ", "?"})
        .write(path);
    return path;
  }
  void open_table() { ASSERT_EQ(KDUSEDBF(table().c_str()), 1); }
  std::string field(const char* name) { return text(KDFIELD(name)); }
  // The bytes of record n as stored in the file.
  std::string stored(const std::string& path, int n) {
    const auto bytes = read_file(path);
    // Six fields give a header of 32 + 192 + 1 = 225 bytes. A record is the flag byte plus 10 + 5
    // + 8 + 3 + 8 + 1, which makes 36. Field offsets in stored() therefore start at 1.
    const size_t header = 32 + 6 * 32 + 1, length = 36;
    return std::string(bytes.begin() + static_cast<long>(header + (n - 1) * length),
                       bytes.begin() + static_cast<long>(header + n * length));
  }
};

TEST_F(FieldsTest, FieldNameRules) {
  open_table();
  struct Case {
    const char* name;
    const char* expected;  // null: 944
  };
  const Case cases[] = {
      {"name", "Anna      "},
      {"NaMe", "Anna      "},
      {"NAME  ignored", "Anna      "},
      {"customeridXYZ", "A1   "},  // characters after the tenth are ignored
      {"NAM", nullptr},            // the field name goes on
      {"NAMES", nullptr},
      {"", nullptr},
      {" NAME", nullptr},
  };
  for (const Case& c : cases) {
    const std::string got = field(c.name);
    if (c.expected) {
      EXPECT_EQ(got, c.expected) << c.name;
      EXPECT_TRUE(errors().empty()) << c.name;
    } else {
      // A failed read gives a single blank, not an empty string, so the result alone does not tell
      // an error from a blank one-character field.
      EXPECT_EQ(got, " ") << c.name;
      EXPECT_EQ(errors(), std::vector<int>{kErrInvalidFieldName}) << c.name;
    }
  }
  EXPECT_EQ(text(KDFIELDNAME(2)), "CUSTOMERID");
  // The numbers just outside the table's six fields, counted from 1.
  for (int16_t n : {0, 7}) {
    EXPECT_EQ(text(KDFIELDNAME(n)), " ");
    EXPECT_EQ(errors(), std::vector<int>{kErrInvalidFieldNumber});
  }
}

TEST_F(FieldsTest, AliasPrefixReadsAnotherTable) {
  customers("other.dbf");
  open_table();
  ASSERT_EQ(KDUSEDBF(file("other").c_str()), 2);
  ASSERT_EQ(KDSETALIAS("Other", 2), -1);
  // The alias has to be set before the prefixed names below can find table 2.
  ASSERT_EQ(KDSELECTDBF(1), 2);
  // A writable array, so that folding the case or cutting at the dot in place would show up in the
  // check below.
  char name[] = "oTHer.name";
  EXPECT_EQ(field(name), "ALICE     ");
  EXPECT_STREQ(name, "oTHer.name") << "the caller's string is left alone";
  // Reading through the prefix leaves table 1 selected, so the plain NAME that follows is its own.
  EXPECT_EQ(KDDBFCURRENT(), 1);
  EXPECT_EQ(field("NAME"), "Anna      ");
  EXPECT_EQ(KDREPLSTRING("OTHER.AGE", "99"), -1);
  KDSELECTDBF(2);
  // Text goes in from the left and is padded with blanks even in a numeric field; KDREPLSTRING
  // does not right-align it.
  EXPECT_EQ(field("AGE"), "99 ");
  EXPECT_EQ(field("nosuch.NAME"), " ");
  EXPECT_EQ(errors(), std::vector<int>{kErrInvalidFieldName});
}

TEST_F(FieldsTest, ReadingValues) {
  open_table();
  EXPECT_EQ(text(KDFIELDTRIM("NAME")), "Anna");
  EXPECT_EQ(text(KDCHAR("NAME")), "A");
  EXPECT_EQ(text(KDFIELDTYPE("PRICE")), "N");
  EXPECT_EQ(KDFIELDSIZE("PRICE"), 8);
  EXPECT_EQ(KDDECIMALS("PRICE"), 2);
  // The fraction is dropped: 12.50 reads as 12.
  EXPECT_EQ(KDINTEGER("PRICE"), 12);
  EXPECT_EQ(KDLONG("COUNT"), 42);
  double value = -1;
  KDDOUBLE("PRICE", &value);
  EXPECT_EQ(value, 12.5);
  KDDOUBLE("BORN", &value);
  // This is the Julian day number: 1 January 1993 is 2448989, and the 5th is four days later.
  EXPECT_EQ(value, 2448993.0) << "a date reads as its day number";
  EXPECT_EQ(KDTRUE("ACTIVE"), -1);
  EXPECT_EQ(KDEMPTY("PRICE"), 0);
  EXPECT_EQ(text(KDDATEFORMAT("BORN")), "05-Jan-1993");
  EXPECT_EQ(text(KDDATESTRING("BORN", 4)), "05.01.93");
  EXPECT_TRUE(errors().empty());

  ASSERT_EQ(KDGO(2), -1);
  EXPECT_EQ(text(KDFIELDTRIM("NAME")), "");
  KDDOUBLE("BORN", &value);
  EXPECT_EQ(value, 0.0) << "an empty date";
  // PRICE holds "    0.00" here, so a numeric field counts as empty when its value is zero, not
  // only when it is blank.
  for (const char* empty : {"NAME", "PRICE", "COUNT", "BORN"}) {
    EXPECT_EQ(KDEMPTY(empty), -1) << empty;
  }
  EXPECT_EQ(KDTRUE("ACTIVE"), 0);
  // KDDATEFORMAT has no blank form and gives 01-Jan-1980 for an empty date, the same text as for
  // an unknown field; KDDATESTRING keeps the separators and leaves the digits blank.
  EXPECT_EQ(text(KDDATEFORMAT("BORN")), "01-Jan-1980");
  EXPECT_EQ(text(KDDATESTRING("BORN", 0)), "  /  /  ");
  EXPECT_TRUE(errors().empty());

  EXPECT_EQ(KDTRUE("NAME"), 0);
  EXPECT_EQ(errors(), std::vector<int>{kErrTypeMismatch});
  EXPECT_EQ(text(KDDATEFORMAT("NOSUCH")), "01-Jan-1980");
  EXPECT_EQ(errors(), std::vector<int>{kErrInvalidFieldName});
}

// Field text read as numbers: what a decimal reading takes from the start of the text.
TEST_F(FieldsTest, TextReadAsNumbers) {
  open_table();
  // `number` is what KDDOUBLE reads and `integer` what KDLONG reads from the same text. Only the
  // former knows exponents: "1e3" is 1000 against 1, "2.5E-1" is 0.25 against 2. An exponent
  // without digits is ignored, hexadecimal and "inf" give 0, and a whole number too large for 32
  // bits stops at INT32_MAX.
  struct Case {
    const char* text;
    double number;
    int32_t integer;
  };
  const Case cases[] = {
      {"  -12.5xy", -12.5, -12}, {"+.5", 0.5, 0}, {"1e3", 1000, 1},   {"2.5E-1", 0.25, 2},
      {"7e", 7, 7},              {".", 0, 0},      {"0x10", 0, 0},    {"inf", 0, 0},
      {"", 0, 0},                {"-", 0, 0},      {"9999999999", 9999999999.0, INT32_MAX},
  };
  for (const Case& c : cases) {
    KDREPLSTRING("NAME", c.text);
    // No case expects -1, so a call that stored nothing would be noticed.
    double number = -1;
    KDDOUBLE("NAME", &number);
    EXPECT_EQ(number, c.number) << c.text;
    EXPECT_EQ(KDLONG("NAME"), c.integer) << c.text;
  }
  EXPECT_TRUE(errors().empty());
}

TEST_F(FieldsTest, NumbersFormattedOrAsterisks) {
  open_table();
  struct Case {
    const char* field;
    double value;
    const char* expected;
  };
  // A value that does not fit fills the field with asterisks: 123456.00 needs nine places of
  // eight, -123 four of three. In the character field NAME the number is right-aligned without
  // decimals, and 2.5 becomes 3, where printf's usual rounding to even would give 2.
  const Case cases[] = {
      {"PRICE", 3.14159, "    3.14"}, {"PRICE", -3.5, "   -3.50"}, {"PRICE", 99999.994, "99999.99"},
      {"PRICE", 123456.0, "********"}, {"COUNT", 7.0, "  7"},       {"COUNT", -123.0, "***"},
      {"COUNT", 1234.0, "***"},        {"NAME", 2.5, "         3"},
  };
  for (const Case& c : cases) {
    // The call answers -1 even when asterisks are stored, so a caller has to look at the field to
    // notice an overflow.
    ASSERT_EQ(KDREPLDOUBLE(c.field, &c.value), -1) << c.field << " " << c.value;
    EXPECT_EQ(field(c.field), c.expected) << c.value;
  }
  const int16_t small = -42;
  const int32_t large = 123456;
  KDREPLINTEGER("COUNT", &small);
  EXPECT_EQ(field("COUNT"), "-42");
  // Six digits do not fit the five places; a character field gets asterisks too and is not cut as
  // text would be.
  KDREPLLONG("CUSTOMERID", &large);
  EXPECT_EQ(field("CUSTOMERID"), "*****");
  EXPECT_TRUE(errors().empty());
}

TEST_F(FieldsTest, ReplacingTextDatesTruth) {
  open_table();
  KDREPLSTRING("NAME", "Bob");
  EXPECT_EQ(field("NAME"), "Bob       ");
  KDREPLSTRING("CUSTOMERID", "TOOLONG");
  EXPECT_EQ(field("CUSTOMERID"), "TOOLO");
  KDREPLLOGICAL("ACTIVE", 0);
  EXPECT_EQ(field("ACTIVE"), "F");
  KDREPLDATE("BORN", "29-Feb-2000");
  EXPECT_EQ(field("BORN"), "20000229");
  // KDREPLDATESTRING reads its text in the format set here, so "24.12.99" is day, month, year, and
  // 99 becomes 1999.
  KDSETDATE(4);  // DD.MM.YY
  KDREPLDATESTRING("BORN", "24.12.99");
  EXPECT_EQ(field("BORN"), "19991224");
  KDREPLDATESTRING("BORN", "31.02.99");
  // An impossible date is stored as 1 January 1980 and reports no error, unlike the type
  // mismatches below.
  EXPECT_EQ(field("BORN"), "19800101") << "not a date";
  EXPECT_TRUE(errors().empty());

  struct Mismatch {
    const char* what;
    int16_t (*replace)();
  };
  const Mismatch mismatches[] = {
      {"logical into C", [] { return KDREPLLOGICAL("NAME", 1); }},
      {"date into N", [] { return KDREPLDATE("PRICE", "01-Jan-2000"); }},
      {"number into D", [] { const double d = 1; return KDREPLDOUBLE("BORN", &d); }},
      {"number into L", [] { const int32_t n = 1; return KDREPLLONG("ACTIVE", &n); }},
  };
  // Taken before the refused calls and compared after them, to show that a mismatch leaves the
  // field contents as they were.
  const auto before = std::string(field("NAME")) + field("PRICE") + field("BORN") + field("ACTIVE");
  for (const Mismatch& m : mismatches) {
    EXPECT_EQ(m.replace(), 0) << m.what;
    EXPECT_EQ(errors(), std::vector<int>{kErrReplaceTypeMismatch}) << m.what;
  }
  EXPECT_EQ(std::string(field("NAME")) + field("PRICE") + field("BORN") + field("ACTIVE"), before);
  EXPECT_EQ(KDREPLSTRING("NOSUCH", "x"), 0);
  EXPECT_EQ(errors(), std::vector<int>{kErrInvalidFieldName});
}

TEST_F(FieldsTest, ChangedRecordWrittenByMove) {
  const std::string path = table();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  KDREPLSTRING("NAME", "Changed");
  // No KDWRITE is needed: moving off a changed record writes it first.
  ASSERT_EQ(KDSKIP(1), -1);
  EXPECT_EQ(stored(path, 1).substr(1, 10), "Changed   ");
  // The table has two records, so this second step reaches the end position.
  ASSERT_EQ(KDSKIP(1), -1);
  ASSERT_EQ(KDEOF(), -1);
  const auto before = read_file(path);
  KDREPLSTRING("NAME", "Nowhere");
  // KDTOP would write a pending change before it moves; the unchanged file shows that none was
  // pending at the end position.
  EXPECT_EQ(KDTOP(), -1);
  EXPECT_EQ(read_file(path), before) << "a replacement at the end position changes no record";
  // The 36 bytes cover the whole record, so the deletion flag is replaced along with the fields,
  // as the stored bytes show below.
  const std::vector<char> record(36, 'x');
  EXPECT_EQ(KDREPLRECORD(record.data()), -1);
  EXPECT_EQ(field("CUSTOMERID"), "xxxxx");
  EXPECT_EQ(KDWRITE(), -1);
  EXPECT_EQ(stored(path, 1), std::string(36, 'x'));
  EXPECT_TRUE(errors().empty());
}

TEST_F(FieldsTest, OemFileAnsiBuffer) {
  const std::string path = table();
  KDSETANSI(0);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  KDREPLSTRING("NAME", "Caf\xE9");  // é in Windows-1252
  ASSERT_EQ(KDWRITE(), -1);
  // A second change and write of the same record. Had the first write left its converted bytes in
  // the buffer, NAME would be converted again here and come out wrong.
  KDREPLSTRING("CUSTOMERID", "\xC4");  // Ä
  ASSERT_EQ(KDWRITE(), -1);
  EXPECT_EQ(field("NAME"), "Caf\xE9      ");
  EXPECT_EQ(stored(path, 1).substr(1, 15), "Caf\x82      \x8E    ")
      << "code page 437, converted once";
  // Moving away and back reads the record from the file again, so the checks below cover the way
  // from OEM to ANSI as well.
  ASSERT_EQ(KDGO(2), -1);
  ASSERT_EQ(KDGO(1), -1);
  EXPECT_EQ(field("NAME"), "Caf\xE9      ");
  EXPECT_EQ(field("CUSTOMERID"), "\xC4    ");
}

TEST_F(FieldsTest, AppendBlankEndsWithMark) {
  const std::string path = file("ten.dbf");
  DbfBuilder builder({{"NAME", 'C', 4}});
  for (int i = 0; i < 10; ++i) builder.record({"R" + std::to_string(i)});
  builder.write(path);
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  ASSERT_EQ(KDGO(4), -1);
  // Left unwritten on purpose, so that the append has a pending change to deal with.
  KDREPLSTRING("NAME", "Four");
  ASSERT_EQ(KDAPPENDBLANK(), -1);
  EXPECT_EQ(KDRECNO(), 11);
  EXPECT_EQ(KDEOF(), 0);
  EXPECT_EQ(KDNUMRECS(), 11);
  EXPECT_EQ(field("NAME"), "    ");
  const auto bytes = read_file(path);
  const size_t header = 32 + 32 + 1;
  // A record is 1 + 4 = 5 bytes, so eleven of them give 65 + 55 + 1 = 121 with the end mark.
  ASSERT_EQ(bytes.size(), header + 11 * 5 + 1);
  // The last six bytes are the new blank record and the mark, which has moved behind it.
  EXPECT_EQ(std::string(bytes.end() - 6, bytes.end()), std::string(5, ' ') + "\x1A");
  EXPECT_EQ(std::string(bytes.begin() + header + 3 * 5, bytes.begin() + header + 4 * 5), " Four")
      << "the changed record was written before the append";
}

TEST_F(FieldsTest, ReadOnlyTableUnchanged) {
  const std::string path = table();
  const auto before = read_file(path);
  ASSERT_EQ(KDUSEDBFRO(path.c_str()), 1);
  EXPECT_EQ(KDREPLSTRING("NAME", "x"), 0);
  EXPECT_EQ(field("NAME"), "Anna      ");
  EXPECT_EQ(KDWRITE(), 0);
  EXPECT_EQ(KDAPPENDBLANK(), 0);
  EXPECT_EQ(KDCLOSE(), -1);
  // Compared after the close, so a header stamped while closing would be caught as well.
  EXPECT_EQ(read_file(path), before);
  EXPECT_TRUE(errors().empty());
}

TEST_F(FieldsTest, FullDiskFailsAppendCleanly) {
  const std::string path = table();
  const auto before = read_file(path);
  // The size limit holds for a whole process, so it is set in a child and the test program keeps
  // its own.
  ChildProcess child([&](const ChildSide&) {
    // The signal's default action would end the child; when it is ignored, the write fails with an
    // error the engine can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // The file has 225 + 72 + 1 = 298 bytes, so the limit is 308. A new 36-byte record can be
    // written only in part, which is the case to be undone.
    const rlimit limit{before.size() + 10, before.size() + 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    if (KDUSEDBF(path.c_str()) == 0) return 10;
    // The different exit codes tell which step failed, since the child's checks do not reach the
    // parent's test.
    if (KDAPPENDBLANK() != 0) return 11;
    char error[96] = {};
    KDERRSTRING(error);
    if (std::strncmp(error, "680 ", 4) != 0) return 12;
    // The failed append must leave the count at 2 and the table at its end position.
    if (KDNUMRECS() != 2 || KDEOF() != -1) return 13;
    return 0;
  });
  EXPECT_EQ(child.finish(), 0);
  EXPECT_EQ(read_file(path), before) << "the partial record is cut off and the mark is back";
}

// Files we write, as python's dbfread and dbf read them.
TEST_F(FieldsTest, OtherReadersReadOurFiles) {
  const std::string path = table();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  KDSETDATE(0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(KDAPPENDBLANK(), -1);
    // Gives -1, 0.25 and 1.5 for the three records.
    const double price = 1.25 * i - 1;
    const int32_t count = i * 100;
    KDREPLSTRING("NAME", ("M\xFCller " + std::to_string(i)).c_str());
    KDREPLDOUBLE("PRICE", &price);
    KDREPLLONG("COUNT", &count);
    // Builds 12/30/99, 12/31/99 and 12/32/99. The last is no date and becomes 1980-01-01, as the
    // expected text shows.
    KDREPLDATESTRING("BORN", ("12/3" + std::to_string(i) + "/99").c_str());
    KDREPLLOGICAL("ACTIVE", static_cast<int16_t>(i % 2));
    ASSERT_EQ(KDWRITE(), -1);
  }
  // Closed first, so that the other programs read the finished file.
  ASSERT_EQ(KDCLOSE(), -1);
  // The file holds Windows-1252 bytes, while the readers print UTF-8: the one byte FC comes back
  // as C3 BC.
  const std::string expected =
      "Anna|A1|12.5|42|1993-01-05|True\n"
      "||0.0|None|None|None\n"
      "M\xC3\xBCller 0||-1.0|0|1999-12-30|False\n"
      "M\xC3\xBCller 1||0.25|100|1999-12-31|True\n"
      "M\xC3\xBCller 2||1.5|200|1980-01-01|False\n";
  const std::string dbfread_script =
      "import sys, dbfread\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='cp1252'):\n"
      "    v = [r['NAME'], r['CUSTOMERID'], r['PRICE'], r['COUNT'], r['BORN'], r['ACTIVE']]\n"
      "    print('|'.join('None' if x is None else str(x) for x in v))\n";
  EXPECT_EQ(python_output(folder_.path().string(), dbfread_script, path), expected);
  // This reader returns padded text and its own empty values, so the script strips and maps them
  // until both readers can be held against the same expected lines.
  const std::string dbf_script =
      "import sys, dbf\n"
      "t = dbf.Table(sys.argv[1], codepage='cp1252')\n"
      "t.open()\n"
      "for r in t:\n"
      "    born = r.born\n"
      "    born = 'None' if not born else born.strftime('%Y-%m-%d')\n"
      "    count = 'None' if r.count is None else str(r.count)\n"
      "    active = 'None' if r.active is None else str(bool(r.active))\n"
      "    print('|'.join([r.name.strip(), r.customerid.strip(), str(float(r.price or 0)),\n"
      "                    count, born, active]))\n";
  EXPECT_EQ(python_output(folder_.path().string(), dbf_script, path), expected);
}

}  // namespace
}  // namespace kordin::testing

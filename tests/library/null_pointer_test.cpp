// A host that passes a null pointer gets the call's numbered refusal, never undefined
// behaviour: every export that takes a pointer is called with null in each pointer it needs.
// Pointers that may be null by design are left out (a second test passes null to those that
// open no window): KDERROR's text, KDTABLEDECLARE's boundaries, titles, a font face, a caption,
// a menu item's text, VBFORMATDATE's date and format, KDCTLBROWSE's memo field, the texts of
// KDCTLBROWSEMSG, the out-parameters of KDBROWSE and of the file dialogs (whose answer is their
// result).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kordin.h"
#include "tests/support/dbf_builder.h"
#include "tests/support/temp_folder.h"

namespace kordin::testing {
namespace {

constexpr int kNone = 0;              // nothing reported: the call has nothing to refuse
constexpr int kNoArgument = 964;      // "Incorrect number of parameters": a value or buffer is missing
constexpr int kInvalidField = 944;    // "Invalid field name"
constexpr int kInvalidName = 605;     // "File name or path invalid"

struct NullCase {
  const char* call;
  std::function<void()> run;
  int reported;
};

class NullPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORDIN_WININI", folder_.file("win.ini").c_str(), 1);
    KDSETERRORMETHOD(1);
    KDSETSTRING(1);
    KDSETMETERS(0);
    table_ = folder_.file("nulls.dbf");
    DbfBuilder({{"NAME", 'C', 10}, {"VALUE", 'N', 8, 2}, {"DAY", 'D', 8}, {"NOTES", 'M', 10}})
        .version(0x83)
        .record({"ALICE", "    1.50", "20260101", ""})
        .record({"BOB", "    2.00", "20260102", ""})
        .write(table_);
    std::vector<uint8_t> memo(512, 0);
    memo[0] = 1;  // the next free block
    write_file(folder_.file("nulls.dbt"), memo);
    ASSERT_EQ(KDUSEDBF(table_.c_str()), 1);
    index_ = folder_.file("nulls.ntx");
    ASSERT_NE(KDCREATENTX(index_.c_str(), "NAME"), 0);
    pending_error();
  }
  void TearDown() override {
    KDCLOSEALL();
    KDSETERRORMETHOD(0);
  }

  // The number of the error recorded since the last call, 0 when none.
  static int pending_error() {
    uint8_t record[326] = {};
    if (!KDERRORTEST(record)) return 0;
    return record[0] | record[1] << 8;
  }

  // Back on the first record of the table with its index, whatever the last case did.
  void restore() const {
    if (KDAREADBF(table_.c_str()) == 0) KDUSEDBF(table_.c_str());
    KDSELECTDBF(KDAREADBF(table_.c_str()));
    KDGO(1);
    pending_error();
  }

  TempFolder folder_;
  std::string table_;
  std::string index_;
};

TEST_F(NullPointerTest, EveryPointerArgumentRefusesNull) {
  double number = 0;
  int16_t small = 7;
  int32_t large = 7;
  char buffer[512] = {};
  const std::string other = folder_.file("other.dbf");
  const std::vector<NullCase> cases = {
      {"KDSETERRORCAPTION", [] { KDSETERRORCAPTION(nullptr); }, kNoArgument},
      {"KDCOLLATE", [] { KDCOLLATE(nullptr); }, kNoArgument},
      {"KDUSEDBF", [] { KDUSEDBF(nullptr); }, kInvalidName},
      {"KDUSEDBFAGAIN", [] { KDUSEDBFAGAIN(nullptr); }, kInvalidName},
      {"KDUSEDBFRO", [] { KDUSEDBFRO(nullptr); }, kInvalidName},
      {"KDUSEDBFEX", [] { KDUSEDBFEX(nullptr); }, kInvalidName},
      {"KDAREADBF", [] { KDAREADBF(nullptr); }, kInvalidName},
      {"KDSETALIAS", [] { KDSETALIAS(nullptr, 1); }, kNoArgument},
      {"KDFILE", [] { KDFILE(nullptr); }, kInvalidName},
      {"KDRECORD", [] { KDRECORD(nullptr); }, kNoArgument},
      {"KDFIELD", [] { KDFIELD(nullptr); }, kInvalidField},
      {"KDFIELDTRIM", [] { KDFIELDTRIM(nullptr); }, kInvalidField},
      {"KDCHAR", [] { KDCHAR(nullptr); }, kInvalidField},
      {"KDFIELDTYPE", [] { KDFIELDTYPE(nullptr); }, kInvalidField},
      {"KDFIELDSIZE", [] { KDFIELDSIZE(nullptr); }, kInvalidField},
      {"KDDECIMALS", [] { KDDECIMALS(nullptr); }, kInvalidField},
      {"KDINTEGER", [] { KDINTEGER(nullptr); }, kInvalidField},
      {"KDLONG", [] { KDLONG(nullptr); }, kInvalidField},
      {"KDDOUBLE field", [&] { KDDOUBLE(nullptr, &number); }, kInvalidField},
      {"KDDOUBLE value", [] { KDDOUBLE("VALUE", nullptr); }, kNoArgument},
      {"KDTRUE", [] { KDTRUE(nullptr); }, kInvalidField},
      {"KDEMPTY", [] { KDEMPTY(nullptr); }, kInvalidField},
      {"KDREPLSTRING field", [] { KDREPLSTRING(nullptr, "X"); }, kInvalidField},
      {"KDREPLSTRING value", [] { KDREPLSTRING("NAME", nullptr); }, kNoArgument},
      {"KDREPLDOUBLE field", [&] { KDREPLDOUBLE(nullptr, &number); }, kInvalidField},
      {"KDREPLDOUBLE value", [] { KDREPLDOUBLE("VALUE", nullptr); }, kNoArgument},
      {"KDREPLINTEGER field", [&] { KDREPLINTEGER(nullptr, &small); }, kInvalidField},
      {"KDREPLINTEGER value", [] { KDREPLINTEGER("VALUE", nullptr); }, kNoArgument},
      {"KDREPLLONG field", [&] { KDREPLLONG(nullptr, &large); }, kInvalidField},
      {"KDREPLLONG value", [] { KDREPLLONG("VALUE", nullptr); }, kNoArgument},
      {"KDREPLLOGICAL", [] { KDREPLLOGICAL(nullptr, 1); }, kInvalidField},
      {"KDREPLDATE field", [] { KDREPLDATE(nullptr, "01-Jan-2026"); }, kInvalidField},
      {"KDREPLDATE value", [] { KDREPLDATE("DAY", nullptr); }, kNoArgument},
      {"KDREPLDATESTRING field", [] { KDREPLDATESTRING(nullptr, "01/01/26"); }, kInvalidField},
      {"KDREPLDATESTRING value", [] { KDREPLDATESTRING("DAY", nullptr); }, kNoArgument},
      {"KDREPLRECORD", [] { KDREPLRECORD(nullptr); }, kNoArgument},
      {"KDDATEFORMAT", [] { KDDATEFORMAT(nullptr); }, kInvalidField},
      {"KDDATESTRING", [] { KDDATESTRING(nullptr, 1); }, kInvalidField},
      {"VBCREATE name", [] { VBCREATE(nullptr, 1, VBFLDPTR()); }, kInvalidName},
      {"VBCREATE fields", [&] { VBCREATE(other.c_str(), 1, nullptr); }, kNoArgument},
      {"KDCREATEDBF name", [] { KDCREATEDBF(nullptr, 1, "NAME      C01000"); }, kInvalidName},
      {"KDCREATEDBF fields", [&] { KDCREATEDBF(other.c_str(), 1, nullptr); }, kNoArgument},
      {"KDCOPYSTRUC", [] { KDCOPYSTRUC(nullptr); }, kInvalidName},
      {"KDCOPY", [] { KDCOPY(nullptr); }, kInvalidName},
      {"KDAPPENDFROM", [] { KDAPPENDFROM(nullptr); }, kInvalidName},
      {"KDSUM field", [&] { KDSUM(nullptr, &number); }, kInvalidField},
      {"KDSUM sum", [] { KDSUM("VALUE", nullptr); }, kNoArgument},
      {"KDSETRELATION", [] { KDSETRELATION(2, nullptr); }, kNoArgument},
      {"KDERRORTEST", [] { KDERRORTEST(nullptr); }, kNone},
      {"KDERRSTRING", [] { KDERRSTRING(nullptr); }, kNone},
      {"KDCHRTOINT", [] { KDCHRTOINT(nullptr, 4); }, kNoArgument},
      {"KDLONGTOCHR", [] { KDLONGTOCHR(42, nullptr, 4); }, kNoArgument},
      {"KDBTRIM", [] { KDBTRIM(nullptr, 4); }, kNoArgument},
      {"KDEVAL", [] { KDEVAL(nullptr); }, kNoArgument},
      {"KDEVALDOUBLE text", [&] { KDEVALDOUBLE(nullptr, &number); }, kNoArgument},
      {"KDEVALDOUBLE value", [] { KDEVALDOUBLE("VALUE", nullptr); }, kNoArgument},
      {"KDEVALLOGICAL text", [&] { KDEVALLOGICAL(nullptr, buffer); }, kNoArgument},
      {"KDEVALLOGICAL buffer", [] { KDEVALLOGICAL(".T.", nullptr); }, kNoArgument},
      {"KDEVALSTRING text", [&] { KDEVALSTRING(nullptr, buffer); }, kNoArgument},
      {"KDEVALSTRING buffer", [] { KDEVALSTRING("NAME", nullptr); }, kNoArgument},
      {"KDFILTER", [] { KDFILTER(nullptr); }, kNoArgument},
      {"KDLOCATE", [] { KDLOCATE(nullptr, 0); }, kNoArgument},
      {"KDMEMOREAD", [] { KDMEMOREAD(nullptr, 0); }, kInvalidField},
      {"KDREPLMEMO field", [] { KDREPLMEMO(nullptr, "text"); }, kInvalidField},
      {"KDREPLMEMO text", [] { KDREPLMEMO("NOTES", nullptr); }, kNoArgument},
      {"KDMEMOCLEAR", [] { KDMEMOCLEAR(nullptr); }, kInvalidField},
      {"KDISMEMO", [] { KDISMEMO(nullptr); }, kInvalidField},
      {"KDBLOBWRITE", [] { KDBLOBWRITE(GlobalAlloc(GMEM_MOVEABLE, 4), nullptr); }, kInvalidField},
      {"KDBLOBREAD", [] { KDBLOBREAD(nullptr); }, kInvalidField},
      {"KDPICTUREIMPORT file", [] { KDPICTUREIMPORT(nullptr, "NOTES"); }, kInvalidName},
      {"KDPICTUREIMPORT field", [&] { KDPICTUREIMPORT(table_.c_str(), nullptr); }, kInvalidField},
      {"KDPICTUREREAD", [] { KDPICTUREREAD(0, nullptr); }, kInvalidField},
      {"KDISPICTURE", [] { KDISPICTURE(nullptr); }, kInvalidField},
      {"KDUSENTX", [] { KDUSENTX(nullptr); }, kInvalidName},
      {"KDAREANTX", [] { KDAREANTX(nullptr); }, kInvalidName},
      {"KDDESCEND", [] { KDDESCEND(nullptr); }, kNoArgument},
      {"KDSEEK", [] { KDSEEK(nullptr); }, kNoArgument},
      {"KDSEEKSOFT", [] { KDSEEKSOFT(nullptr); }, kNoArgument},
      {"KDSEEKFAST", [] { KDSEEKFAST(nullptr); }, kNoArgument},
      {"KDCREATENTX name", [] { KDCREATENTX(nullptr, "NAME"); }, kInvalidName},
      {"KDCREATENTX key", [&] { KDCREATENTX(index_.c_str(), nullptr); }, kNoArgument},
      {"KDCREATESUBNTX condition", [&] { KDCREATESUBNTX(index_.c_str(), "NAME", nullptr); }, kNoArgument},
      // A column's source and a join's key read as empty: no field has that name.
      {"KDTABLEFIELD", [] { KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 1); KDTABLEFIELD(1, "Name", nullptr, 0); }, kInvalidField},
      {"KDTABLEFIELDEXT", [] { KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 1); KDTABLEFIELDEXT(1, "Name", nullptr, 0, 0, 1); }, kInvalidField},
      {"KDJOIN", [] { KDJOIN(1, 1, nullptr, 0, "Join"); }, kInvalidField},
      {"KDPRINTERSELECT", [] { KDPRINTERSELECT(nullptr); }, kNoArgument},
      {"KDPICTUREPRINT", [] { KDPICTUREPRINT(nullptr); }, kInvalidField},
      {"KDCTLLENGTH", [] { KDCTLLENGTH(nullptr); }, kInvalidField},
      {"KDMEMOEDIT", [] { KDMEMOEDIT(0, nullptr); }, kInvalidField},
  };
  for (const NullCase& c : cases) {
    SCOPED_TRACE(c.call);
    restore();
    c.run();
    EXPECT_EQ(pending_error(), c.reported) << c.call;
  }
}

// Null where a call takes it as "none" is no error: nothing is reported and the call does its
// work without the pointer.
TEST_F(NullPointerTest, OptionalPointersTakeNull) {
  KDERROR(944, nullptr);
  EXPECT_EQ(pending_error(), 944);
  EXPECT_STREQ(reinterpret_cast<const char*>(VBFORMATDATE(nullptr, nullptr)), "");
  EXPECT_EQ(KDTABLEDECLARE(0, nullptr, nullptr, 0, 0, 1), -1);
  KDMENUDECLARE(1);
  KDMENUITEM(1, 0, nullptr, 2);
  EXPECT_EQ(KDBROWSESETUP(0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0), -1);
  EXPECT_NE(KDMEMOPOS(1, 1, 40, 10, nullptr), 0);
  EXPECT_EQ(pending_error(), 0);
}

}  // namespace
}  // namespace kordin::testing

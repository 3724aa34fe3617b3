// Copying a table: the records in view, in key order, without those marked deleted.
#include "tests/engine/child_process.h"
#include "tests/engine/engine_fixture.h"
#include "tests/engine/fake_index.h"

namespace kordin::testing {
namespace {

class CopyTest : public EngineTest {
 protected:
  FakeIndexes indexes_;
};

TEST_F(CopyTest, CopiesTheRecordsInViewInKeyOrderWithoutDeletedOnes) {
  DbfBuilder({{"NAME", 'C', 6}, {"QTY", 'N', 3}})
      .record({"PEAR", "  5"})
      .record({"APPLE", "  0"})
      .record({"FIG", "  2"}, true)
      .record({"DATE", "  9"})
      .record({"KIWI", "  1"})
      .write(file("fruit.dbf"));
  ASSERT_EQ(KDUSEDBF(file("fruit.dbf").c_str()), 1);
  indexes_.order(1, "NAME");
  // The filter drops APPLE and the deletion flag drops FIG. PEAR, DATE and KIWI remain in file
  // order, which the NAME key turns into DATE, KIWI, PEAR.
  ASSERT_EQ(KDFILTER("QTY > 0"), -1);
  // Parked on a record in mid-table, so the check after the copy shows that the position is put
  // back.
  KDGO(4);
  EXPECT_EQ(KDCOPY(file("copy.dbf").c_str()), -1);
  EXPECT_EQ(KDRECNO(), 4);
  EXPECT_EQ(KDDBFCURRENT(), 1);
  EXPECT_EQ(KDAREADBF(file("copy.dbf").c_str()), 0);
  EXPECT_EQ(KDLOCKED(), 0);
  const std::string script =
      "import sys, dbfread\nprint([(r['NAME'], r['QTY']) for r in dbfread.DBF(sys.argv[1])])\n";
  // An independent reader opens the finished file, so the result rests on the bytes written and
  // not on the engine's own view of them.
  EXPECT_EQ(python_output(folder_.path().string(), script, file("copy.dbf")),
            "[('DATE', 9), ('KIWI', 1), ('PEAR', 5)]\n");
  EXPECT_TRUE(errors().empty());
}

TEST_F(CopyTest, ACopyOntoItsOwnSourceIsRefused) {
  const std::string path = customers();
  ASSERT_EQ(KDUSEDBF(path.c_str()), 1);
  EXPECT_EQ(KDCOPY(path.c_str()), 0);
  EXPECT_EQ(errors(), std::vector<int>{340});
  EXPECT_EQ(KDNUMRECS(), 3);
  EXPECT_EQ(KDLOCKED(), 0);
  // A folder that does not exist ends in the same number as a copy onto the source. Only the last
  // reported error is pinned here.
  EXPECT_EQ(KDCOPY(file("no/such/dir/x.dbf").c_str()), 0);
  EXPECT_EQ(errors().back(), 340);
  EXPECT_EQ(KDDBFCURRENT(), 1);
}

}  // namespace
}  // namespace kordin::testing

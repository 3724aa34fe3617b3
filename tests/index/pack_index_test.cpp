// A pack killed with indexes open: until the pack is decided the indexes stay right for the
// old table; once it is, the next open of the table rebuilds every index that was open, so no
// index is read against records that moved.
#include <csignal>
#include <filesystem>

#include "tests/engine/child_process.h"
#include "engine/crash_points.h"
#include "tests/index/build_fixture.h"

namespace kordin::testing {
namespace {

class PackIndexTest : public BuildTest {
 protected:
  void TearDown() override {
    engine::set_crash_point_hook(nullptr);
    BuildTest::TearDown();
  }

  static int open_with_indexes(const std::string& table) {
    if (KDUSEDBF(table.c_str()) != 1) return 1;
    if (KDUSENTX("name") <= 0 || KDUSENTX("age") <= 0) return 1;
    return 0;
  }

  // Both indexes open, sound and holding every record of the table.
  void expect_indexes_sound(int32_t records) {
    for (const char* name : {"name", "age"}) {
      SCOPED_TRACE(name);
      const int16_t number = KDUSENTX(name);
      ASSERT_GT(number, 0);
      EXPECT_EQ(KDTESTNTX(number), -1);
      EXPECT_EQ(walk_number(number).size(), static_cast<size_t>(records));
    }
  }
};

TEST_F(PackIndexTest, AKilledPackLeavesEveryIndexRightForTheTableTheNextOpenFinds) {
  using engine::CrashPoint;
  struct Case {
    CrashPoint point;
    int32_t records;  // what the next open finds: 600 as it was, 515 packed
  };
  for (const Case& c : {Case{CrashPoint::kPackRecordsCopied, 600}, Case{CrashPoint::kPackCommitted, 515},
                        Case{CrashPoint::kPackTableCut, 515}, Case{CrashPoint::kIndexRebuilt, 515}}) {
    SCOPED_TRACE(static_cast<int>(c.point));
    const std::string table = people(600);  // every 7th record deleted
    ASSERT_EQ(KDUSEDBF(table.c_str()), 1);
    ASSERT_GT(KDCREATENTX("name", "NAME"), 0);
    ASSERT_GT(KDCREATENTX("age", "STR(AGE, 4)"), 0);
    KDCLOSEALL();
    static CrashPoint wanted;
    wanted = c.point;
    ChildProcess child([&](const ChildSide&) {
      engine::set_crash_point_hook([](CrashPoint p) {
        if (p == wanted) std::raise(SIGKILL);
      });
      KDSETMETERS(0);
      if (open_with_indexes(table) != 0) return 1;
      KDPACK(0);
      return 2;
    });
    (void)child.finish();
    ASSERT_TRUE(child.killed_by(SIGKILL)) << "the child " << child.how_it_ended();
    ASSERT_EQ(KDUSEDBF(table.c_str()), 1);
    EXPECT_EQ(KDNUMRECS(), c.records);
    expect_indexes_sound(c.records);
    EXPECT_TRUE(bytes_of("people.$$p").empty());
    EXPECT_TRUE(errors().empty());
    KDCLOSEALL();
  }
}

TEST_F(PackIndexTest, AKilledIndexCreationLeavesTheFileItWouldReplace) {
  const std::string table = people(600);
  ASSERT_EQ(KDUSEDBF(table.c_str()), 1);
  ASSERT_GT(KDCREATENTX("name", "NAME"), 0);
  KDCLOSEALL();
  const std::vector<uint8_t> before = bytes_of("name.ntx");
  // Killed when the new index is whole under its temporary name, a moment before the rename.
  ChildProcess child([&](const ChildSide&) {
    engine::set_crash_point_hook([](engine::CrashPoint p) {
      if (p == engine::CrashPoint::kIndexBuilt) std::raise(SIGKILL);
    });
    KDSETMETERS(0);
    if (KDUSEDBF(table.c_str()) <= 0) return 1;
    KDCREATENTX("name", "STR(AGE, 4) + NAME");
    return 2;
  });
  (void)child.finish();
  ASSERT_TRUE(child.killed_by(SIGKILL)) << "the child " << child.how_it_ended();
  EXPECT_EQ(bytes_of("name.ntx"), before);
  ASSERT_EQ(KDUSEDBF(table.c_str()), 1);
  const int16_t number = KDUSENTX("name");
  ASSERT_GT(number, 0);
  EXPECT_EQ(KDTESTNTX(number), -1);
  EXPECT_EQ(text(KDNTXEXPR(number)), "NAME");
  EXPECT_TRUE(errors().empty());
}

}  // namespace
}  // namespace kordin::testing

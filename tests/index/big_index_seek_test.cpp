// Seeks through an index of many more pages than the page buffers hold, so that most pages
// come from the kept copies into buffers other pages gave up: after keys are changed and added
// all over the tree, by this program (the table opened exclusively, its changed pages parked
// until the close) or by another one (shared), every seek lands on the record that now carries
// its key, and a key that is gone finds nothing.
#include <algorithm>
#include <random>

#include "tests/engine/child_process.h"
#include "tests/index/index_fixture.h"

namespace kordin::testing {
namespace {

constexpr int kRecords = 6000;  // some 130 leaves

// Record r's first key; the keys its changes bring sort right beside it (odd numbers).
std::string first_key(int record) {
  char text[16];
  std::snprintf(text, sizeof text, "K%09d", 2 * ((record * 7919) % kRecords));
  return text;
}
std::string beside(const std::string& key) {
  std::string next = key;
  next.back() = static_cast<char>(next.back() + 1);
  return next;
}

class BigIndexSeekTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    DbfBuilder builder({{"KEY", 'C', 10}});
    for (int r = 1; r <= kRecords; ++r) {
      builder.record({first_key(r)});
      keys_.push_back(first_key(r));
    }
    builder.write(table());
    ASSERT_EQ(KDUSEDBF(table().c_str()), 1);
    ASSERT_GT(KDCREATENTX(ntx().c_str(), "KEY"), 0);
    KDCLOSEALL();
  }
  std::string table() const { return file("big.dbf"); }
  std::string ntx() const { return file("BIG.NTX"); }

  void open(bool exclusive) {
    ASSERT_GT(exclusive ? KDUSEDBFEX(table().c_str()) : KDUSEDBF(table().c_str()), 0);
    ASSERT_GT(KDUSENTX(ntx().c_str()), 0);
  }

  // Every fifth record takes the key beside its own, and for one record in five a record is
  // added with the key beside that one's: leaves split all over the tree, keys leave it.
  static std::vector<std::string> changed(const std::vector<std::string>& keys) {
    std::vector<std::string> after = keys;
    for (size_t r = 1; r <= keys.size(); ++r) {
      if (r % 5 == 0) after[r - 1] = beside(keys[r - 1]);
      if (r % 5 == 1) after.push_back(beside(keys[r - 1]));
    }
    return after;
  }

  // Writes the changes from `before` to `after` through the exports: 0, or the step that failed.
  static int write_changes(const std::vector<std::string>& before,
                           const std::vector<std::string>& after) {
    for (size_t r = 1; r <= after.size(); ++r) {
      if (r <= before.size() && after[r - 1] == before[r - 1]) continue;
      if ((r <= before.size() ? KDGO(static_cast<int32_t>(r)) : KDAPPENDBLANK()) != -1) return 1;
      KDREPLSTRING("KEY", after[r - 1].c_str());
      if (KDWRITE() != -1) return 2;
    }
    return KDUNLOCK() == -1 ? 0 : 3;
  }

  // Each record's key, in random order, finds that record; the keys given up find nothing.
  void expect_seeks(const std::vector<std::string>& gone) {
    std::vector<int32_t> order(keys_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i) + 1;
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<unsigned>(keys_.size())));
    for (const int32_t record : order) {
      const std::string& key = keys_[static_cast<size_t>(record) - 1];
      ASSERT_EQ(KDSEEK(key.c_str()), -1) << key;
      ASSERT_EQ(KDRECNO(), record) << key;
    }
    for (const std::string& key : gone) ASSERT_EQ(KDSEEK(key.c_str()), 0) << key;
    EXPECT_TRUE(errors().empty());
  }

  std::vector<std::string> given_up() const {
    std::vector<std::string> gone;
    for (int r = 5; r <= kRecords; r += 5) gone.push_back(first_key(r));
    return gone;
  }

  std::vector<std::string> keys_;
};

TEST_F(BigIndexSeekTest, SeeksLandRightAfterThisProgramsChanges) {
  open(true);
  ASSERT_NO_FATAL_FAILURE(expect_seeks({}));
  const std::vector<std::string> after = changed(keys_);
  ASSERT_EQ(write_changes(keys_, after), 0);
  keys_ = after;
  ASSERT_NO_FATAL_FAILURE(expect_seeks(given_up()));
  KDCLOSEALL();
  open(false);  // what reached the file
  ASSERT_NO_FATAL_FAILURE(expect_seeks(given_up()));
}

TEST_F(BigIndexSeekTest, SeeksLandRightAfterAnotherProgramsChanges) {
  open(false);
  ASSERT_NO_FATAL_FAILURE(expect_seeks({}));
  const std::vector<std::string> after = changed(keys_);
  ChildProcess other([this, &after](const ChildSide&) {
    if (KDUSEDBF(table().c_str()) == 0 || KDUSENTX(ntx().c_str()) == 0) return 10;
    KDLOCKRETRY(0, 5);
    return write_changes(keys_, after);
  });
  ASSERT_EQ(other.finish(), 0);
  keys_ = after;
  ASSERT_NO_FATAL_FAILURE(expect_seeks(given_up()));
}

}  // namespace
}  // namespace kordin::testing

// A build sorts its keys on several threads: the file it writes is byte for byte the one a
// build on one thread writes, for every kind of index (equal keys, keys made by an
// expression, conditional, unique, descending).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/index/build_fixture.h"
#include "tests/index/ntx_builder.h"

namespace kordin::testing {
namespace {

// More records than a run needs before its sort is spread over threads.
constexpr int kRecords = 40000;

enum class Made { created, unique, descending };

struct ParallelCase {
  const char* key;
  const char* condition;  // empty: none
  Made made;
};

void PrintTo(const ParallelCase& c, std::ostream* out) {
  *out << c.key << (*c.condition ? " for " : "") << c.condition
       << (c.made == Made::unique ? ", unique" : c.made == Made::descending ? ", descending" : "");
}

class ParallelBuildTest : public BuildTest, public ::testing::WithParamInterface<ParallelCase> {
 protected:
  void TearDown() override {
    unsetenv("KORDIN_BUILD_THREADS");
    BuildTest::TearDown();
  }

  // The index file `name` built on `threads` threads, its version bytes cleared (each rebuild
  // counts it up).
  std::vector<uint8_t> built(const ParallelCase& c, const std::string& name, const char* threads) {
    setenv("KORDIN_BUILD_THREADS", threads, 1);
    int16_t number = 0;
    if (c.made == Made::created) {
      number = *c.condition ? KDCREATESUBNTX(name.c_str(), c.key, c.condition)
                            : KDCREATENTX(name.c_str(), c.key);
    } else {
      NtxBuilder builder(10, c.key);
      if (c.made == Made::unique) builder.signature(262);
      if (c.made == Made::descending) builder.condition(c.condition, 1);
      builder.write(file(name + ".ntx"));
      number = KDUSENTX(name.c_str());
      EXPECT_EQ(KDREINDEX(), -1) << ::testing::PrintToString(errors());
    }
    EXPECT_GT(number, 0) << ::testing::PrintToString(errors());
    // The index test finds the records outside a condition without keys.
    EXPECT_EQ(KDTESTNTX(number), *c.condition ? 0 : -1);
    std::vector<uint8_t> bytes = bytes_of(name + ".ntx");
    if (bytes.size() >= 4) bytes[2] = bytes[3] = 0;
    return bytes;
  }
};

TEST_P(ParallelBuildTest, WritesTheFileOneThreadWrites) {
  const ParallelCase c = GetParam();
  ASSERT_EQ(KDUSEDBF(people(kRecords).c_str()), 1);
  const std::vector<uint8_t> alone = built(c, "alone", "1");
  ASSERT_GT(alone.size(), 1024u * 50);
  EXPECT_EQ(built(c, "three", "3"), alone);
  EXPECT_EQ(built(c, "eight", "8"), alone);
  EXPECT_TRUE(sort_files().empty());
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
  KDCLOSEALL();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ParallelBuildTest,
                         ::testing::Values(ParallelCase{"NAME", "", Made::created},
                                           ParallelCase{"DTOS(BORN)+NAME", "", Made::created},
                                           ParallelCase{"NAME", "AGE > 0", Made::created},
                                           ParallelCase{"NAME", "", Made::unique},
                                           ParallelCase{"NAME", "", Made::descending}));

}  // namespace
}  // namespace kordin::testing

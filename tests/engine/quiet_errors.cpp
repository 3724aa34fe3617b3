// Every test of this binary starts with errors recorded rather than shown in message boxes, so
// that tests of the inner layers see only what they allocate and report.
#include <gtest/gtest.h>

#include "kordin.h"

namespace {

class QuietErrors : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { KDSETERRORMETHOD(1); }
};

const bool g_registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new QuietErrors);
  return true;
}();

}  // namespace

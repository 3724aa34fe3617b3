// A fresh engine for each test: its own profile file and folder, errors recorded silently,
// C-string results.
#pragma once

#include <gtest/gtest.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/error_record.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "kordin.h"
#include "tests/support/dbf_builder.h"
#include "tests/support/temp_folder.h"

namespace kordin::testing {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORDIN_WININI", folder_.file("win.ini").c_str(), 1);
    engine::reset_engine_for_tests();
    KDSETERRORMETHOD(1);
    KDSETSTRING(1);
    engine::testing::take_reported_errors();
  }
  void TearDown() override { engine::reset_engine_for_tests(); }

  std::string file(const std::string& name) const { return folder_.file(name); }

  // The path of the folder's file spelt like `name` in any letter case (the engine creates
  // files in upper case), empty when there is none.
  std::string found_file(const std::string& name) const {
    for (const auto& item : std::filesystem::directory_iterator(folder_.path())) {
      if (strcasecmp(item.path().filename().c_str(), name.c_str()) == 0) return item.path().string();
    }
    return {};
  }
  bool has_file(const std::string& name) const { return !found_file(name).empty(); }

  // The numbers reported since the last call.
  std::vector<int> errors() { return engine::testing::take_reported_errors(); }

  // The recorded error record, empty when none is pending.
  std::vector<uint8_t> error_record() {
    std::vector<uint8_t> record(engine::kErrorRecordSize);
    if (!KDERRORTEST(record.data())) record.clear();
    return record;
  }

  static std::string text(KDSTR result) { return reinterpret_cast<const char*>(result); }

  // A small customer table: NAME C10, AGE N3.0; three records.
  std::string customers(const std::string& name = "cust.dbf") {
    const std::string path = file(name);
    DbfBuilder({{"NAME", 'C', 10}, {"AGE", 'N', 3}})
        .record({"ALICE", " 30"})
        .record({"BOB", " 41"})
        .record({"CAROL", "  7"})
        .write(path);
    return path;
  }

  TempFolder folder_;
};

}  // namespace kordin::testing

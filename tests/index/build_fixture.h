// Helpers of the index build and index test tests: the test's folder as the current folder
// (the sort's temporary file goes there), generated tables, the expected order of keys, and
// walks over an index by its number.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "index/build_reindex.h"
#include "tests/index/index_fixture.h"
#include "index/sort_plan.h"

namespace kordin::testing {

class BuildTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    index::install_build_layer();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    KDSETMETERS(0);
  }
  void TearDown() override {
    index::set_sort_memory_limit(0);
    std::filesystem::current_path(previous_);
    IndexTest::TearDown();
  }

  // NAME C10 (few distinct names: many duplicates), AGE N4 (negative ones too), BORN D;
  // records whose number is a multiple of 7 are marked deleted.
  std::string people(int count, const std::string& name = "people.dbf") {
    DbfBuilder table({{"NAME", 'C', 10}, {"AGE", 'N', 4}, {"BORN", 'D', 8}});
    uint32_t seed = 12345;
    for (int r = 1; r <= count; ++r) {
      seed = seed * 1103515245 + 12345;
      const int age = static_cast<int>((seed >> 8) % 300) - 100;
      char born[9];
      std::snprintf(born, sizeof born, "%04d%02d%02d", 1900 + static_cast<int>((seed >> 4) % 120),
                    1 + static_cast<int>((seed >> 12) % 12), 1 + static_cast<int>((seed >> 16) % 28));
      char age_text[5];
      std::snprintf(age_text, sizeof age_text, "%4d", age);
      table.record({"N" + std::to_string((seed >> 20) % 37), age_text, (r % 5 == 0) ? "" : born},
                   r % 7 == 0);
    }
    table.write(file(name));
    return file(name);
  }

  // The record numbers of the table in the order of `key` (a record's key from its number),
  // equal keys by record number.
  template <typename Key>
  static std::vector<uint32_t> expected_order(int count, Key key) {
    std::vector<std::pair<decltype(key(1)), uint32_t>> entries;
    for (int r = 1; r <= count; ++r) entries.emplace_back(key(r), static_cast<uint32_t>(r));
    std::sort(entries.begin(), entries.end());
    std::vector<uint32_t> order;
    for (const auto& entry : entries) order.push_back(entry.second);
    return order;
  }

  // A field's text of record r, read through the engine.
  static std::string field_of(int32_t record, const char* field) {
    KDGO(record);
    return text(KDFIELD(field));
  }

  std::vector<uint32_t> walk_number(int16_t number) { return walk(number - 1); }

  // A file of the folder, whatever the letter case of its name (indexes get upper-case names).
  std::vector<uint8_t> bytes_of(const std::string& name) const {
    for (const auto& item : std::filesystem::directory_iterator(folder_.path())) {
      if (strcasecmp(item.path().filename().c_str(), name.c_str()) == 0) {
        return read_file(item.path().string());
      }
    }
    return {};
  }

  // The KD files the sorts left in the folder.
  std::vector<std::string> sort_files() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder_.path())) {
      const std::string name = item.path().filename().string();
      if (name.size() == 8 && name.rfind("KD", 0) == 0) names.push_back(name);
    }
    return names;
  }

  std::filesystem::path previous_;
};

}  // namespace kordin::testing

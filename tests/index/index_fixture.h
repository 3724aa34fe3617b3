// Helpers of the index tests: a fresh engine, the peer files copied into the test's folder, and
// walks over an open index.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/engine_fixture.h"
#include "tests/support/peer_dump.h"
#include "index/index_files.h"
#include "index/index_layer.h"
#include "index/index_seek.h"
#include "index/tree_walk.h"

namespace kordin::testing {

class IndexTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    index::install_index_layer();
  }

  // The peer table and its indexes copied into the folder; the table opened.
  int16_t open_peer_table() {
    copy_peer("cust.dbf");
    copy_peer("cust.dbt");
    for (const char* name : {"custname", "custcity", "custborn", "custqty"}) {
      copy_peer(std::string(name) + ".ntx");
    }
    return KDUSEDBF(file("cust.dbf").c_str());
  }

  static std::string peer(const std::string& name) {
    return std::string(KORDIN_PEER_FIXTURES) + name;
  }

  // Copies a peer file into the test's folder (writable) and returns the copy's path.
  std::string copy_peer(const std::string& name) {
    const std::string target = file(name);
    std::filesystem::copy_file(peer(name), target,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    return target;
  }

  // Opens an index file on no table: its descriptor, -1 on failure.
  int open_file(const std::string& path, bool read_only = false) {
    return index::open_index_file(index::index_file_name(path), read_only);
  }

  // The record numbers of a whole walk from the first key.
  static std::vector<uint32_t> walk(int descriptor) {
    std::vector<uint32_t> records;
    if (index::index_top(descriptor) != index::kOnKey) return records;
    do {
      records.push_back(index::current_record(descriptor));
    } while (index::index_skip(descriptor, 1) == 1 && records.size() < 100000);
    return records;
  }

  // The same walk from the last key backwards, in reverse.
  static std::vector<uint32_t> walk_backwards(int descriptor) {
    std::vector<uint32_t> records;
    if (index::index_bottom(descriptor) != index::kOnKey) return records;
    do {
      records.insert(records.begin(), index::current_record(descriptor));
    } while (index::index_skip(descriptor, -1) == -1 && records.size() < 100000);
    return records;
  }

  static std::vector<uint32_t> dumped_order(const std::string& index_name) {
    std::vector<uint32_t> records;
    for (const auto& row : read_dump(peer(index_name + ".order.txt"))) {
      records.push_back(static_cast<uint32_t>(std::stoul(row.at(1))));
    }
    return records;
  }

  static int seek(int descriptor, const std::string& key) {
    return index::index_seek(descriptor, reinterpret_cast<const uint8_t*>(key.data()),
                             key.size());
  }
};

}  // namespace kordin::testing

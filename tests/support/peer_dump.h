// The text dumps the peer wrote beside its files (tests/fixtures/peer/README.md).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kordin::testing {

// One line of a peer dump: position|recno|key (order) or soft|key|found|recno|eof|bof (seek).
inline std::vector<std::vector<std::string>> read_dump(const std::string& path) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::string field;
    std::istringstream parts(line);
    while (std::getline(parts, field, '|')) fields.push_back(field);
    if (!line.empty() && line.back() == '|') fields.emplace_back();
    rows.push_back(fields);
  }
  return rows;
}

}  // namespace kordin::testing

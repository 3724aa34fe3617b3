#include "tests/support/dbt_builder.h"

namespace kordin::testing {

std::vector<uint8_t> dbt_file(const std::vector<std::string>& texts) {
  constexpr size_t kBlock = 512;
  std::vector<uint8_t> bytes(kBlock, 0);
  for (const std::string& text : texts) {
    std::string stored = text + "\x1A\x1A";
    stored.resize((stored.size() + kBlock - 1) / kBlock * kBlock, '\0');
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  const auto next = static_cast<uint32_t>(bytes.size() / kBlock);
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(next >> (8 * i));
  return bytes;
}

}  // namespace kordin::testing

// Every index the peer wrote, through the tool as a user runs it: list --index gives the
// peer's order, check calls it consistent, and seek, given the key as the user types it for
// the key's type, lands where the peer's seeks landed. Each .ntx beside the dumps is covered.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/peer_dump.h"
#include "tests/tools/tool_fixture.h"

namespace kordin::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> peer_indexes() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(KORDIN_PEER_FIXTURES)) {
    if (entry.path().extension() == ".ntx") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A word for the shell, in single quotes.
std::string shell_word(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class PeerIndexToolTest : public ToolTest {
 protected:
  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(KORDIN_PEER_FIXTURES)) {
      fs::copy_file(entry.path(), file(entry.path().filename().string()));
      fs::permissions(file(entry.path().filename().string()), fs::perms::owner_read | fs::perms::owner_write);
    }
  }
};

TEST_F(PeerIndexToolTest, ListCheckAndSeekAgreeWithThePeersDumps) {
  const std::vector<std::string> indexes = peer_indexes();
  ASSERT_FALSE(indexes.empty());
  const std::regex recno("^\\{\"recno\": ([0-9]+),");
  const std::regex landed("^(found|not found, next is) record ([0-9]+):");
  for (const std::string& name : indexes) {
    SCOPED_TRACE(name);
    const ToolRun list = run("list cust.dbf --index " + name + ".ntx --format jsonl --recno");
    ASSERT_EQ(list.code, 0) << list.out;
    std::vector<std::string> order;
    std::istringstream lines(list.out);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
      if (std::regex_search(line, match, recno)) order.push_back(match[1]);
    }
    std::vector<std::string> expected;
    for (const auto& row : read_dump(file(name + ".order.txt"))) expected.push_back(row.at(1));
    EXPECT_EQ(order, expected);

    const ToolRun check = run("check cust.dbf " + name + ".ntx");
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_NE(check.out.find("consistent ("), std::string::npos) << check.out;

    for (const auto& row : read_dump(file(name + ".seek.txt"))) {
      // C keys in quotes, N plain, D as D:yyyymmdd: the user types the text, the number, the date.
      std::string key = row.at(1);
      if (key.size() >= 2 && key.front() == '"') key = key.substr(1, key.size() - 2);
      else if (key.rfind("D:", 0) == 0) key = key.substr(2);
      SCOPED_TRACE(row.at(0) + " " + key);
      const ToolRun seek = run("seek cust.dbf " + name + ".ntx -- " + shell_word(key));
      const bool found = row.at(2) == "T";
      EXPECT_EQ(seek.code == 0, found) << seek.out;
      const bool end = row.at(4) == "T";
      if (found || (row.at(0) == "ON" && !end)) {
        ASSERT_TRUE(std::regex_search(seek.out, match, landed)) << seek.out;
        EXPECT_EQ(match[2], row.at(3)) << seek.out;
      } else if (row.at(0) == "ON") {
        EXPECT_NE(seek.out.find("past the last key"), std::string::npos) << seek.out;
      }
    }
  }
}

// The peer's numeric index and a date-typed key (the peer's date keys are CCYYMMDD, as
// DTOS gives them): keys typed as numbers and ISO dates.
TEST_F(PeerIndexToolTest, NumbersAndDatesAsTheUserTypesThem) {
  const ToolRun five = run("seek cust.dbf custqty.ntx 5");
  EXPECT_EQ(five.code, 0) << five.out;
  EXPECT_EQ(five.out.rfind("found record 35:", 0), 0u) << five.out;
  EXPECT_EQ(run("seek cust.dbf custqty.ntx -- -9999").out.rfind("found record 33:", 0), 0u);
  const ToolRun word = run("seek cust.dbf custqty.ntx five");
  EXPECT_EQ(word.code, 3) << word.out;
  EXPECT_NE(word.out.find("is a number"), std::string::npos) << word.out;
  // custborn.ntx with its key read as the date itself: the same bytes, a date key.
  std::vector<char> bytes;
  {
    std::ifstream in(file("custborn.ntx"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::fill(bytes.begin() + 22, bytes.begin() + 278, '\0');
  std::memcpy(bytes.data() + 22, "BORN", 4);
  std::ofstream(file("born.ntx"), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(run("check cust.dbf born.ntx").code, 0);
  EXPECT_EQ(run("seek cust.dbf born.ntx 1999-12-31").out.rfind("found record 41:", 0), 0u);
  EXPECT_EQ(run("seek cust.dbf born.ntx 20000229").out.rfind("found record 42:", 0), 0u);
  EXPECT_EQ(run("seek cust.dbf born.ntx 2000-02-30").code, 3);
  const ToolRun index = run("index cust.dbf qty.ntx QTY");
  EXPECT_EQ(index.code, 3);
  EXPECT_NE(index.out.find("STR(QTY"), std::string::npos) << index.out;
}

}  // namespace
}  // namespace kordin::testing

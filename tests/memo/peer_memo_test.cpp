// Memo files shared with other xBase programs: another program's memo file reads as its dump
// says, and the memos we write read back in the readers Debian packages.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tests/memo/memo_fixture.h"

namespace kordin::testing {
namespace {

// "\\", "\r", "\n", "\t" and "\xHH" escapes undone.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'r') out += '\r';
    else if (c == 'n') out += '\n';
    else if (c == 't') out += '\t';
    else if (c == 'x') {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += c;
  }
  return out;
}

// recno -> memo text, from the dump beside the fixture.
std::map<int, std::string> dumped_memos(const std::string& path) {
  std::map<int, std::string> memos;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t first = line.find('|');
    const size_t second = line.find('|', first + 1);
    memos[std::stoi(line.substr(0, first))] = unescape(line.substr(second + 1));
  }
  return memos;
}

using PeerMemoTest = MemoTest;

TEST_F(PeerMemoTest, PeerMemoFileReadsAsDumped) {
  const std::string peer = std::string(KORDIN_PEER_FIXTURES);
  std::filesystem::copy_file(peer + "cust.dbf", file("cust.dbf"));
  std::filesystem::copy_file(peer + "cust.dbt", file("cust.dbt"));
  const std::map<int, std::string> memos = dumped_memos(peer + "cust.memo.txt");
  ASSERT_EQ(200u, memos.size());
  ASSERT_EQ(1, KDUSEDBF(file("cust.dbf").c_str()));
  for (const auto& [record, text] : memos) {
    SCOPED_TRACE(record);
    KDGO(record);
    ASSERT_EQ(record, KDRECNO());
    const std::string read = reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0));
    EXPECT_EQ(text.empty() ? " " : text, read);
    EXPECT_EQ(text.empty() ? 0 : -1, KDISMEMO("NOTES"));
  }
  EXPECT_TRUE(errors().empty());
}

// Runs a Python script over the table and gives its output: one line of hex per record.
std::vector<std::string> python_memos(const std::string& script, const std::string& table) {
  const std::string command = "/usr/bin/python3 -c '" + script + "' " + table + " 2>&1";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  char buffer[8192];
  std::string line;
  while (fgets(buffer, sizeof buffer, pipe)) {
    line += buffer;
    if (line.back() != '\n') continue;
    line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  pclose(pipe);
  return lines;
}

std::string from_hex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

const char kDbfread[] =
    "import sys, dbfread\n"
    "for r in dbfread.DBF(sys.argv[1], encoding=\"latin-1\"):\n"
    "    print((r[\"NOTES\"] or \"\").encode(\"latin-1\").hex() or \"-\")\n";

const char kDbf[] =
    "import sys, dbf\n"
    "t = dbf.Table(sys.argv[1], codepage=\"cp1252\")\n"
    "t.open()\n"
    "for r in t:\n"
    "    print((r.notes or \"\").rstrip().encode(\"cp1252\").hex() or \"-\")\n"
    "t.close()\n";

TEST_F(PeerMemoTest, OtherReadersReadOurMemos) {
  // Lengths around the block size; 511 is left out (its block has no room for the second
  // 0x1A, and one of the readers ends a memo only at two).
  const std::vector<size_t> lengths = {1, 100, 510, 512, 513, 1500, 3000};
  open_memo_table(static_cast<int>(lengths.size()) + 1);
  std::vector<std::string> texts;
  for (size_t i = 0; i < lengths.size(); ++i) {
    go(static_cast<int32_t>(i + 1));
    texts.push_back(sample_text(static_cast<int>(i + 1), lengths[i]));
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", "an older text that is replaced"));
    ASSERT_EQ(-1, KDREPLMEMO("NOTES", texts.back().c_str()));
  }
  texts.push_back("");  // the last record has no memo
  KDCLOSEALL();
  for (const char* script : {kDbfread, kDbf}) {
    SCOPED_TRACE(script);
    const std::vector<std::string> lines = python_memos(script, table_);
    ASSERT_EQ(texts.size(), lines.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i], lines[i] == "-" ? "" : from_hex(lines[i])) << "record " << i + 1;
    }
  }
}

TEST_F(PeerMemoTest, APackedPeerTableKeepsEveryMemoForBothPrograms) {
  const std::string peer = std::string(KORDIN_PEER_FIXTURES);
  std::filesystem::copy_file(peer + "cust.dbf", file("cust.dbf"));
  std::filesystem::copy_file(peer + "cust.dbt", file("cust.dbt"));
  std::map<int, std::string> memos = dumped_memos(peer + "cust.memo.txt");
  for (const int deleted : {3, 50, 77, 150, 199}) memos.erase(deleted);
  ASSERT_EQ(1, KDUSEDBF(file("cust.dbf").c_str()));
  KDSETMETERS(0);
  ASSERT_EQ(-1, KDPACK(0));
  ASSERT_EQ(195, KDNUMRECS());
  int32_t record = 0;
  std::vector<std::string> texts;
  for (const auto& [old_record, text] : memos) {
    SCOPED_TRACE(old_record);
    KDGO(++record);
    EXPECT_EQ(text.empty() ? " " : text, reinterpret_cast<const char*>(KDMEMOREAD("NOTES", 0)));
    texts.push_back(text);
  }
  EXPECT_TRUE(errors().empty());
  KDCLOSEALL();
  // The readers that follow the peer's rules read the new memo file too.
  const std::vector<std::string> lines = python_memos(kDbfread, file("cust.dbf"));
  ASSERT_EQ(texts.size(), lines.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(texts[i], lines[i] == "-" ? "" : from_hex(lines[i])) << "record " << i + 1;
  }
}

}  // namespace
}  // namespace kordin::testing

#include "index_upkeep.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "index_access.h"
#include "kordin_index_facts.h"
#include "session.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {

namespace fs = std::filesystem;

constexpr size_t kHeaderBytes = 538;
constexpr size_t kKeyOffset = 22;
constexpr size_t kConditionOffset = 282;
constexpr size_t kTextSize = 256;

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct StoredExpressions {
  std::string key, condition;
};

bool read_expressions(const fs::path& file, StoredExpressions& out) {
  std::ifstream in(file, std::ios::binary);
  std::string header(kHeaderBytes, '\0');
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size()))) return false;
  out.key = std::string(header.c_str() + kKeyOffset, strnlen(header.c_str() + kKeyOffset, kTextSize - 1));
  out.condition = std::string(header.c_str() + kConditionOffset,
                              strnlen(header.c_str() + kConditionOffset, kTextSize - 1));
  return true;
}

// The words of an expression that may name fields (letters, digits and "_", not in quotes).
std::set<std::string> names_in(const std::string& expression) {
  std::set<std::string> names;
  char quote = 0;
  std::string word;
  for (const char c : expression + " ") {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += c;
      continue;
    }
    if (!word.empty() && !std::isdigit(static_cast<unsigned char>(word[0]))) names.insert(upper(word));
    word.clear();
  }
  return names;
}

bool names_a_field(const std::string& expression, const std::set<std::string>& fields) {
  for (const std::string& name : names_in(expression)) {
    if (fields.count(name)) return true;
  }
  return false;
}

std::string same_file_name(const fs::path& path) {
  std::error_code ignored;
  const fs::path found = fs::weakly_canonical(path, ignored);
  return upper(found.empty() ? path.string() : found.string());
}

}  // namespace

const OptionSpec kKeepIndex{"index", true, true};

bool open_kept_indexes(const Invocation& invocation) {
  for (const std::string& index : invocation.values("index")) {
    const int16_t number = open_index_file(index);
    if (!number) return false;
    warn_if_unique(number, index);
  }
  return true;
}

void warn_if_unique(int16_t number, const std::string& index) {
  KordinIndexFacts facts{};
  if (!kordin_index_facts(number, &facts) || !facts.unique) return;
  std::fprintf(stderr,
               "kordin: note: %s is a unique index; this engine keeps every record's key in it, so a key "
               "may come to stand twice where other programs keep one\n",
               index.c_str());
}

void warn_of_stale_indexes(const std::string& table, const Invocation& invocation, bool keys_changed) {
  TableFacts facts;
  std::string ignored;
  if (!read_table_facts(table, "", facts, ignored)) return;
  std::set<std::string> fields;
  for (const TableField& field : facts.fields) fields.insert(upper(field.name));
  std::set<std::string> kept;
  for (const std::string& index : invocation.values("index")) {
    kept.insert(same_file_name(existing_file(index, ".ntx")));
  }
  const fs::path folder = fs::path(existing_file(table, ".dbf")).parent_path();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
    if (upper(entry.path().extension().string()) != ".NTX" || kept.count(same_file_name(entry.path()))) continue;
    StoredExpressions stored;
    if (!read_expressions(entry.path(), stored)) continue;
    if (!keys_changed && stored.condition.empty()) continue;
    if (!names_a_field(stored.key, fields) && !names_a_field(stored.condition, fields)) continue;
    const std::string shown = (folder.empty() ? entry.path().filename() : entry.path()).string();
    std::fprintf(stderr,
                 "kordin: warning: %s (key %s) was not kept current and may be stale: run `kordin "
                 "reindex %s %s` (or give --index %s next time)\n",
                 shown.c_str(), stored.key.c_str(), table.c_str(), shown.c_str(), shown.c_str());
  }
}

}  // namespace kordin_tool

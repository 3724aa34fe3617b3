#include "session.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "kordin_locks.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {
constexpr size_t kDescriptorBytes = 18;
constexpr int kErrorTextBytes = 96;
constexpr size_t kAliasLength = 8;

// The base name of the file when it can be an alias: 1 to 8 letters, digits or "_", not
// starting with a digit.
std::string alias_for(const std::string& file) {
  const std::string base = std::filesystem::path(file).stem().string();
  if (base.empty() || base.size() > kAliasLength || std::isdigit(static_cast<unsigned char>(base[0])))
    return {};
  for (const char c : base) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
  }
  return base;
}

// After a refused open (a foreign header, or a FoxPro table opened for writing), what the
// version byte says.
void explain_refusal(const std::string& file) {
  TableFacts facts;
  std::string ignored;
  if (!read_table_facts(file, "", facts, ignored)) return;
  std::fprintf(stderr, "kordin: %s: version byte 0x%02X, %s\n", file.c_str(), facts.version,
               version_meaning(facts.version).c_str());
}

}  // namespace

void start_session() {
  KDSETSTRING(1);
  KDSETERRORMETHOD(1);
}

bool print_engine_error() {
  char text[kErrorTextBytes] = {};
  const bool engine_error = KDERRSTRING(text) != 0;
  if (engine_error) std::fprintf(stderr, "kordin: %s\n", text);
  // A lock another program holds fails a command with no error of the engine's, or with 610.
  char lock[256];
  const bool busy = KordinBusyLockText(lock, sizeof lock) > 0;
  if (busy) std::fprintf(stderr, "kordin: %s\n", lock);
  return engine_error || busy;
}

std::string text_of(KDSTR result) {
  const char* text = reinterpret_cast<const char*>(result);
  return text ? std::string(text) : std::string();
}

std::vector<Field> current_fields() {
  std::vector<Field> fields;
  const auto* table = static_cast<const unsigned char*>(VBFLDPTR());
  if (!table) return fields;
  const int count = KDFIELDCOUNT();
  for (int i = 0; i < count; ++i) {
    const unsigned char* entry = table + kDescriptorBytes * static_cast<size_t>(i);
    auto word = [entry](int at) { return entry[at] | (entry[at + 1] << 8); };
    Field field;
    field.name.assign(reinterpret_cast<const char*>(entry),
                      strnlen(reinterpret_cast<const char*>(entry), 11));
    field.type = static_cast<char>(entry[11]);
    field.length = word(12);
    field.decimals = word(14);
    field.offset = word(16);
    fields.push_back(field);
  }
  return fields;
}

int32_t record_number_argument(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return (end != text.c_str() && *end == '\0' && value > 0 && value <= INT32_MAX)
             ? static_cast<int32_t>(value)
             : 0;
}

int16_t open_table(const std::string& file, bool writable) {
  const int16_t area = writable ? KDUSEDBF(file.c_str()) : KDUSEDBFRO(file.c_str());
  if (!area) {
    char text[kErrorTextBytes] = {};
    if (KDERRSTRING(text)) {
      std::fprintf(stderr, "kordin: %s\n", text);
      if (std::strncmp(text, "1448", 4) == 0 || std::strncmp(text, "680", 3) == 0) explain_refusal(file);
    } else {
      std::fprintf(stderr, "kordin: cannot open %s\n", file.c_str());
    }
    return 0;
  }
  const std::string alias = alias_for(file);
  if (!alias.empty()) KDSETALIAS(alias.c_str(), area);
  return area;
}

bool open_table_with_facts(const std::string& file, const std::string& encoding, bool writable,
                           TableFacts& facts) {
  std::string error;
  const bool read = read_table_facts(file, encoding, facts, error);
  if (!read && !encoding.empty() && error.rfind("unknown encoding", 0) == 0) {
    std::fprintf(stderr, "kordin: %s\n", error.c_str());
    return false;
  }
  if (!open_table(file, writable)) return false;
  if (!read) {
    std::fprintf(stderr, "kordin: %s\n", error.c_str());
    KDCLOSE();
    return false;
  }
  take_engine_names(facts);
  return true;
}

}  // namespace kordin_tool

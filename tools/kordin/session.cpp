#include "session.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "exit_codes.h"
#include "kordin_expression_facts.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {
constexpr size_t kDescriptorBytes = 18;
constexpr int kErrorTextBytes = 96;
constexpr size_t kAliasLength = 8;
constexpr int kUnknownFunction = 2100;
constexpr int kUnableToEvaluate = 200;

// The base name of the file when it can be an alias: 1 to 8 letters, digits or "_", not
// starting with a digit.
std::string alias_for(const std::string& file) {
  // Folder and last extension are dropped: "data/orders.dbf" gives "orders", while "customers.dbf"
  // gives nothing, its name having 9 letters.
  const std::string base = std::filesystem::path(file).stem().string();
  if (base.empty() || base.size() > kAliasLength || std::isdigit(static_cast<unsigned char>(base[0])))
    return {};
  for (const char c : base) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return {};
  }
  return base;
}

// After a refused open (a foreign header, or a FoxPro table opened for writing), what the
// version byte says; a header no xBase program writes is not a table at all.
void explain_refusal(const std::string& file) {
  TableFacts facts;
  std::string ignored;
  if (!read_table_facts(file, "", facts, ignored)) return;
  note_failure(kBadData);
  if (version_meaning(facts.version).rfind("unknown", 0) == 0) {
    std::fprintf(stderr, "kordin: %s is not a table (version byte 0x%02X)\n", file.c_str(), facts.version);
    return;
  }
  std::fprintf(stderr, "kordin: %s: version byte 0x%02X, %s\n", file.c_str(), facts.version,
               version_meaning(facts.version).c_str());
}

// A table that is there but would not open: its memo file missing, else no permission or
// another program's exclusive hold.
void explain_open_failure(const std::string& file) {
  TableFacts facts;
  std::string ignored;
  if (read_table_facts(file, "", facts, ignored) && !facts.memo_file.empty() && !facts.memo_found) {
    std::fprintf(stderr, "kordin: %s: its memo file %s is missing\n", file.c_str(), facts.memo_file.c_str());
    note_failure(kMissingFile);
    return;
  }
  std::fprintf(stderr,
               "kordin: %s is there but cannot be opened: no permission, or another program holds it "
               "exclusively\n",
               file.c_str());
}

}  // namespace

void start_session() {
  KDSETSTRING(1);
  KDSETERRORMETHOD(1);
  // Reading never takes a record lock, so another program's locks never stop it; a write
  // still locks its record, waits the retry time and then gives up with 610 (no prompt).
  KDSETLOCKS(0);
  KDLOCKRETRY(0, -1);
  // Numeric keys are used as other programs write them.
  KDSETNUMNTX(-1);
}

bool print_engine_error() {
  char text[kErrorTextBytes] = {};
  if (!KDERRSTRING(text)) return false;
  std::fprintf(stderr, "kordin: %s\n", text);
  note_failure(exit_code_of_error(std::atoi(text)));
  name_expression_fault(std::atoi(text));
  return true;
}

void name_expression_fault(int number) {
  char word[64] = {};
  const int fault = kordin_expression_fault(word, sizeof word);
  // 200 "Unable to evaluate expression." stands over the compiler's own error when an index or
  // a condition is made.
  if (fault == 0 || (fault != number && number != kUnableToEvaluate)) return;
  if (fault == kUnknownFunction) {
    std::fprintf(stderr, "kordin: %s() is not a function of the expression language\n", word);
  } else {
    std::fprintf(stderr, "kordin: %s is not a field of the table\n", word);
  }
}

void complain(ExitCode code, const std::string& text) {
  std::fprintf(stderr, "kordin: %s\n", text.c_str());
  note_failure(code);
}

void explain_busy(const std::string& file, int32_t record) {
  if (failure_code() != kBusy) return;
  if (record > 0) {
    std::fprintf(stderr, "kordin: record %d of %s is locked by another program\n", record, file.c_str());
  } else {
    std::fprintf(stderr, "kordin: %s is locked by another program\n", file.c_str());
  }
}

bool file_is_there(const std::string& file, const std::string& extension, const char* what) {
  std::error_code ignored;
  std::filesystem::path given(file);
  if (std::filesystem::is_directory(given, ignored)) {
    complain(kMissingFile, file + ": a folder, not " + what);
    return false;
  }
  if (existing_file(file, extension).empty()) {
    const bool there = std::filesystem::exists(given, ignored);
    complain(kMissingFile, file + (there ? std::string(": not a file, not ") + what : ": no such file"));
    return false;
  }
  return true;
}

std::string text_of(KDSTR result) {
  const char* text = reinterpret_cast<const char*>(result);
  // Copied, so the caller's text does not depend on the engine's memory. A null result becomes
  // empty text.
  return text ? std::string(text) : std::string();
}

std::vector<Field> current_fields() {
  std::vector<Field> fields;
  const auto* table = static_cast<const unsigned char*>(VBFLDPTR());
  if (!table) return fields;
  const int count = KDFIELDCOUNT();
  for (int i = 0; i < count; ++i) {
    const unsigned char* entry = table + kDescriptorBytes * static_cast<size_t>(i);
    // Low byte first: 0x2C 0x01 is 300.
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
  // Refuses empty text, anything after the digits ("12x"), zero and negatives. Zero can stand for
  // failure because it is not itself accepted.
  return (end != text.c_str() && *end == '\0' && value > 0 && value <= INT32_MAX)
             ? static_cast<int32_t>(value)
             : 0;
}

int16_t open_table(const std::string& file, bool writable) {
  if (!file_is_there(file, ".dbf", "a table")) return 0;
  const int16_t area = writable ? KDUSEDBF(file.c_str()) : KDUSEDBFRO(file.c_str());
  if (!area) {
    char text[kErrorTextBytes] = {};
    if (KDERRSTRING(text)) {
      std::fprintf(stderr, "kordin: %s: %s\n", file.c_str(), text);
      // A header the engine refuses to read (or to write, 680) is data it does not take.
      const bool refused = std::strncmp(text, "1448", 4) == 0 || std::strncmp(text, "680", 3) == 0;
      if (std::strncmp(text, "620", 3) == 0) explain_open_failure(file);
      note_failure(refused ? kBadData : exit_code_of_error(std::atoi(text)));
      if (refused) explain_refusal(file);
    } else {
      complain(kInputOutput, "cannot open " + file);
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
  if (!facts.memo_file.empty() && !facts.memo_found) {
    complain(kMissingFile, file + ": its memo file " + facts.memo_file + " is missing");
  }
  return true;
}

}  // namespace kordin_tool

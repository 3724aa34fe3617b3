#include "session.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "exit_codes.h"
#include "kordin_expression_facts.h"
#include "kordin_locks.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {
constexpr size_t kDescriptorBytes = 18;
constexpr uintmax_t kTableHeaderBytes = 32;
constexpr int kErrorTextBytes = 96;
constexpr size_t kAliasLength = 8;
constexpr int kUnknownFunction = 2100;
constexpr int kTypeCheck = 560;
constexpr int kUnableToEvaluate = 200;
// The busy lock was named from the engine's own words: explain_busy need not say it again.
bool g_busy_named = false;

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
// version byte says; a header no xBase program writes is not a table at all.
void explain_refusal(const std::string& file) {
  TableFacts facts;
  std::string ignored;
  if (!read_table_facts(file, "", facts, ignored)) {
    std::error_code unknown;
    const uintmax_t size = std::filesystem::file_size(existing_file(file, ".dbf"), unknown);
    if (!unknown && size < kTableHeaderBytes) {
      std::fprintf(stderr, "kordin: %s is not a table: %s\n", file.c_str(),
                   size == 0 ? "the file is empty"
                             : (std::to_string(size) + " bytes, too short for a table header").c_str());
    }
    return;
  }
  note_failure(kBadData);
  if (version_meaning(facts.version).rfind("unknown", 0) == 0) {
    std::fprintf(stderr, "kordin: %s is not a table (version byte 0x%02X)\n", file.c_str(), facts.version);
    return;
  }
  const std::string damage = header_damage(facts);
  std::fprintf(stderr, "kordin: %s: version byte 0x%02X, %s%s%s\n", file.c_str(), facts.version,
               version_meaning(facts.version).c_str(), damage.empty() ? "" : "; but ", damage.c_str());
}

// A table that is there but would not open: its memo file missing, another program's exclusive
// hold, or what the system says (no permission).
void explain_open_failure(const std::string& file) {
  TableFacts facts;
  std::string ignored;
  if (read_table_facts(file, "", facts, ignored) && !facts.memo_file.empty() && !facts.memo_found) {
    std::fprintf(stderr, "kordin: %s: %s\n", file.c_str(), memo_absence(facts).c_str());
    note_failure(kMissingFile);
    return;
  }
  // The engine could not have it: when the file itself opens, another program's hold is why.
  errno = 0;
  const bool readable = std::ifstream(existing_file(file, ".dbf"), std::ios::binary).is_open();
  const int cause = errno;
  if (readable) {
    std::fprintf(stderr, "kordin: %s is held exclusively by another program\n", file.c_str());
    note_failure(kBusy);
    return;
  }
  std::fprintf(stderr, "kordin: %s is there but cannot be opened: %s\n", file.c_str(),
               cause ? std::strerror(cause) : "no permission");
}

int g_last_error = 0;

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

int last_engine_error() { return g_last_error; }

bool print_engine_error() {
  char text[kErrorTextBytes] = {};
  const bool engine_error = KDERRSTRING(text) != 0;
  if (engine_error) {
    g_last_error = std::atoi(text);
    std::fprintf(stderr, "kordin: %s\n", text);
    note_failure(exit_code_of_error(std::atoi(text)));
    name_expression_fault(std::atoi(text));
  }
  // A lock another program holds fails a command with no error of the engine's, or with 610:
  // the engine names the lock it found busy.
  char lock[256];
  if (kordin_busy_lock_text(lock, sizeof lock) > 0) {
    std::fprintf(stderr, "kordin: %s\n", lock);
    note_failure(kBusy);
    g_busy_named = true;
    return true;
  }
  return engine_error;
}

void name_expression_fault(int number) {
  char word[64] = {};
  const int fault = kordin_expression_fault(word, sizeof word);
  // 200 "Unable to evaluate expression." stands over the compiler's own error when an index or
  // a condition is made.
  if (fault == 0 || (fault != number && number != kUnableToEvaluate)) return;
  if (fault == kUnknownFunction) {
    std::fprintf(stderr, "kordin: %s() is not a function of the expression language\n", word);
  } else if (fault == kTypeCheck) {
    std::string name(word);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char type = '?';
    for (const Field& field : current_fields()) {
      if (field.name == name) type = field.type;  // the engine's names are upper case
    }
    std::fprintf(stderr, "kordin: %s is a%s field (%c): expressions read only C, N, D and L fields\n", word,
                 type == 'M' ? " memo" : "", type);
  } else {
    std::fprintf(stderr, "kordin: %s is not a field of the table\n", word);
  }
}

void complain(ExitCode code, const std::string& text) {
  std::fprintf(stderr, "kordin: %s\n", text.c_str());
  note_failure(code);
}

void explain_busy(const std::string& file, int32_t record) {
  if (failure_code() != kBusy || g_busy_named) return;
  if (record > 0) {
    std::fprintf(stderr, "kordin: record %d of %s is locked by another program\n", record, file.c_str());
  } else {
    std::fprintf(stderr, "kordin: %s is locked by another program\n", file.c_str());
  }
}

bool file_is_there(const std::string& file, const std::string& extension, const char* what) {
  if (!existing_file(file, extension).empty()) return true;
  std::string stand_in = what_stands_at(file);
  std::filesystem::path with_extension(file);
  if (stand_in.empty() && !extension.empty() && !with_extension.has_extension()) {
    stand_in = what_stands_at(with_extension.concat(extension).string());
  }
  complain(kMissingFile, file + (stand_in.empty() ? std::string(": no such file") : ": " + stand_in + ", not " + what));
  return false;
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

bool memo_file_usable(const std::string& file) {
  TableFacts facts;
  std::string ignored;
  if (!read_table_facts(file, "", facts, ignored) || facts.memo_stand_in.empty()) return true;
  complain(kMissingFile, file + ": " + memo_absence(facts));
  return false;
}

bool no_table_at(const std::string& file) {
  const std::string there = existing_file(file, ".dbf");
  std::filesystem::path given(file);
  if (!given.has_extension()) given += ".dbf";
  const std::string stand_in = there.empty() ? what_stands_at(given.string()) : std::string();
  if (there.empty() && stand_in.empty()) return true;
  complain(kUsage, (there.empty() ? given.string() + " is " + stand_in : there + " is there already") +
                       ": name a new table (remove the old one first to create it anew)");
  return false;
}

bool may_become_table(const std::string& file) {
  std::filesystem::path given(file);
  if (!given.has_extension()) given += ".dbf";
  const std::string there = existing_file(given.string(), "");
  const std::string stand_in = there.empty() ? what_stands_at(given.string()) : std::string();
  if (there.empty() && stand_in.empty()) return true;
  std::error_code unknown;
  if (!there.empty() && std::filesystem::file_size(there, unknown) == 0 && !unknown) return true;
  TableFacts facts;
  std::string ignored;
  if (!there.empty() && read_table_facts(there, "", facts, ignored) && header_damage(facts).empty() &&
      version_meaning(facts.version).rfind("unknown", 0) != 0) {
    return true;
  }
  complain(kUsage, (there.empty() ? given.string() : there) + " is " +
                       (stand_in.empty() ? std::string("there and is no table") : stand_in) +
                       ": name another file for the copy");
  return false;
}

bool is_the_same_table(const std::string& file, const std::string& other) {
  std::error_code unknown;
  if (!std::filesystem::equivalent(existing_file(file, ".dbf"), existing_file(other, ".dbf"), unknown)) return false;
  complain(kUsage, other + " is the table " + file + " itself: name another");
  return true;
}

bool go_to_record(const std::string& file, int32_t record) {
  const int32_t count = KDNUMRECS();
  if (record > count) {
    char ignored[kErrorTextBytes];
    KDERRSTRING(ignored);  // an earlier error of no consequence for this one
    complain(kBadData, file + " has no record " + std::to_string(record) + ": it holds " + std::to_string(count));
    return false;
  }
  if (KDGO(record) && KDRECNO() == record) return true;
  if (!print_engine_error()) complain(kBadData, file + " has no record " + std::to_string(record));
  return false;
}

bool records_are_there(const std::string& file, const std::vector<int32_t>& records) {
  if (!open_table(file, false)) return false;
  bool there = true;
  for (const int32_t record : records) {
    if (!(there = go_to_record(file, record))) break;
  }
  KDCLOSE();
  return there;
}

int16_t open_table(const std::string& file, bool writable) {
  if (!file_is_there(file, ".dbf", "a table") || (writable && !memo_file_usable(file))) return 0;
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
    complain(kMissingFile, file + ": " + memo_absence(facts));
  }
  return true;
}

}  // namespace kordin_tool

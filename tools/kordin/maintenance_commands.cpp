// kordin create, copy, append, delete, recall, zap and pack: table maintenance from the command
// line, each a thin layer over the export of the same name.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "index_upkeep.h"
#include "session.h"

namespace kordin_tool {

namespace {

constexpr int kMaxTextLength = 254;
constexpr int kMaxNumberLength = 20;

bool is_field_name(const std::string& name) {
  if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// What is wrong with a field's type, length and decimals (empty when nothing is); the fixed
// lengths of D, L and M fields are filled in when they are left out.
std::string field_problem(char type, int& length, int decimals, bool length_given) {
  const auto fixed = [&](int wanted, const char* what) -> std::string {
    if (!length_given) length = wanted;
    if (length != wanted || decimals != 0) return std::string(what) + " fields are " + std::to_string(wanted) + " long";
    return {};
  };
  switch (type) {
    case 'C':
      if (length < 1 || length > kMaxTextLength || decimals != 0) return "C fields are 1 to 254 characters, no decimals";
      return {};
    case 'N':
    case 'F':
      if (length < 1 || length > kMaxNumberLength) return "numeric fields are 1 to 20 characters wide";
      if (decimals > 0 && decimals > length - 2) return "the decimals need a point and a digit before them within the width";
      return {};
    case 'D': return fixed(8, "D");
    case 'L': return fixed(1, "L");
    case 'M': return fixed(10, "M");
    default: return "the type is one of C, N, F, D, L, M";
  }
}

// NAME:TYPE:LENGTH[:DECIMALS] as KDCREATEDBF's 16 characters; false with `why` set when it is
// not one, or not a field a table can hold.
bool field_text(const std::string& spec, std::string& text, std::string& why) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t colon = spec.find(':', start);
    parts.push_back(spec.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  const auto number = [](const std::string& digits) {
    return !digits.empty() && digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string::npos;
  };
  if (parts.size() < 2 || parts.size() > 4 || parts[1].size() != 1 || (parts.size() > 2 && !number(parts[2])) ||
      (parts.size() > 3 && !number(parts[3]))) {
    why = "field '" + spec + "' is not NAME:TYPE:LENGTH[:DECIMALS]";
    return false;
  }
  if (!is_field_name(parts[0])) {
    why = "field '" + spec + "': a name is 1 to 10 letters, digits or _, starting with a letter";
    return false;
  }
  const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[1][0])));
  int length = parts.size() > 2 ? std::atoi(parts[2].c_str()) : 0;
  const int decimals = parts.size() > 3 ? std::atoi(parts[3].c_str()) : 0;
  const std::string problem = field_problem(type, length, decimals, parts.size() > 2);
  if (!problem.empty()) {
    why = "field '" + spec + "': " + problem;
    return false;
  }
  char formatted[17];
  std::snprintf(formatted, sizeof formatted, "%-10s%c%3d%2d", parts[0].c_str(), type, length, decimals);
  text = formatted;
  return true;
}

// Opens the table for writing with the indexes to keep current.
bool open_writable(const Invocation& invocation) {
  if (!open_table(invocation.at(0), true)) return false;
  if (open_kept_indexes(invocation)) return true;
  KDCLOSEALL();
  return false;
}

// The export's result as the exit code, the engine's error printed, and the stale indexes
// reported after a change.
int finish(bool done, const Invocation& invocation, bool keys_changed = true) {
  const bool error = print_engine_error();
  KDCLOSEALL();
  print_engine_error();
  if (!done || error) {
    explain_busy(invocation.at(0), 0);
    return 1;
  }
  warn_of_stale_indexes(invocation.at(0), invocation, keys_changed);
  return 0;
}

// A plain result (commands that change no table of the invocation's first argument).
int finish(bool done) {
  // Asked before the tables are closed, and also when done is false, so the engine's reason is
  // printed either way.
  const bool error = print_engine_error();
  KDCLOSEALL();
  return done && !error ? 0 : 1;
}

// Marks (or unmarks) each record given.
int mark_records(const Invocation& invocation, bool deleted) {
  for (size_t i = 1; i < invocation.count(); ++i) {
    if (!record_number_argument(invocation.at(i))) return 2;
  }
  if (!open_writable(invocation)) return 1;
  bool done = true;
  for (size_t i = 1; i < invocation.count() && done; ++i) {
    const int32_t record = record_number_argument(invocation.at(i));
    done = KDGO(record) != 0 && (deleted ? KDDELETEREC() : KDRECALL()) != 0;
    if (!done) {
      const bool reported = print_engine_error();
      if (!reported) complain(kNo, "no record " + std::to_string(record));
      explain_busy(invocation.at(0), record);
    }
  }
  return finish(done, invocation, false);
}

}  // namespace

int run_create(const Invocation& invocation) {
  std::string texts;
  for (size_t i = 1; i < invocation.count(); ++i) {
    std::string text, why;
    if (!field_text(invocation.at(i), text, why)) {
      complain(kBadData, why);
      return 1;
    }
    texts += text;
  }
  const int16_t count = static_cast<int16_t>(invocation.count() - 1);
  return finish(KDCREATEDBF(invocation.at(0).c_str(), count, texts.c_str()) != 0);
}

int run_copy(const Invocation& invocation) {
  if (!open_table(invocation.at(0), false)) return 1;
  const char* target = invocation.at(1).c_str();
  return finish((invocation.has("structure") ? KDCOPYSTRUC(target) : KDCOPY(target)) != 0);
}

int run_append(const Invocation& invocation) {
  if (!open_writable(invocation)) return 1;
  const bool done = KDAPPENDFROM(invocation.at(1).c_str()) != 0;
  if (done) std::printf("%d records\n", KDNUMRECS());
  return finish(done, invocation);
}

int run_delete(const Invocation& invocation) {
  if (invocation.has("range")) {
    if (invocation.count() != 3) return 2;
    const int32_t first = record_number_argument(invocation.at(1)),
                  last = record_number_argument(invocation.at(2));
    if (!first || !last) return 2;
    if (!open_writable(invocation)) return 1;
    const bool done = KDDELETERANGE(first, last) != 0;
    if (done) std::printf("%d records left\n", KDNUMRECS());
    return finish(done, invocation);
  }
  return mark_records(invocation, true);
}

int run_recall(const Invocation& invocation) { return mark_records(invocation, false); }

int run_zap(const Invocation& invocation) {
  if (!open_writable(invocation)) return 1;
  return finish(KDZAP() != 0, invocation);
}

int run_pack(const Invocation& invocation) {
  if (!open_writable(invocation)) return 1;
  KDSETMETERS(0);
  const int32_t before = KDNUMRECS();
  const bool done = KDPACK(0) != 0;
  if (done) std::printf("%d records kept, %d removed\n", KDNUMRECS(), before - KDNUMRECS());
  return finish(done, invocation);
}

}  // namespace kordin_tool

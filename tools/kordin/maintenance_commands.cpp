// kordin create, copy, append, delete, recall, zap and pack: table maintenance from the command
// line, each a thin layer over the export of the same name.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "session.h"

namespace kordin_tool {

namespace {

// A positive number, 0 when the text is not one.
// NAME:TYPE:LENGTH[:DECIMALS] as KDCREATEDBF's 16 characters; empty when it is not one.
std::string field_text(const std::string& spec) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t colon = spec.find(':', start);
    parts.push_back(spec.substr(start, colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 4 || parts[0].empty() || parts[0].size() > 10 ||
      parts[1].size() != 1) {
    return {};
  }
  const int length = parts.size() > 2 ? std::atoi(parts[2].c_str()) : 0;
  const int decimals = parts.size() > 3 ? std::atoi(parts[3].c_str()) : 0;
  if (length < 0 || length > 999 || decimals < 0 || decimals > 99) return {};
  char text[17];
  std::snprintf(text, sizeof text, "%-10s%c%3d%2d", parts[0].c_str(), parts[1][0], length, decimals);
  return text;
}

// Opens the table for writing; 0 after printing why not.
int16_t open_writable(const std::string& file) {
  const int16_t area = KDUSEDBF(file.c_str());
  if (!area && !print_engine_error()) std::fprintf(stderr, "kordin: cannot open %s\n", file.c_str());
  return area;
}

// The export's result as the exit code, the engine's error printed.
int finish(bool done) {
  const bool error = print_engine_error();
  KDCLOSEALL();
  return done && !error ? 0 : 1;
}

// Marks (or unmarks) each record given.
int mark_records(const Arguments& arguments, bool deleted) {
  if (arguments.size() < 2) return 2;
  if (!open_writable(arguments[0])) return 1;
  bool done = true;
  for (size_t i = 1; i < arguments.size() && done; ++i) {
    const int32_t record = record_number_argument(arguments[i]);
    if (!record) return KDCLOSEALL(), 2;
    done = KDGO(record) != 0 && (deleted ? KDDELETEREC() : KDRECALL()) != 0;
    if (!done && !print_engine_error()) std::fprintf(stderr, "kordin: no record %d\n", record);
  }
  return finish(done);
}

}  // namespace

int run_create(const Arguments& arguments) {
  if (arguments.size() < 2) return 2;
  std::string texts;
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::string text = field_text(arguments[i]);
    if (text.empty()) {
      std::fprintf(stderr, "kordin: field '%s' is not NAME:TYPE:LENGTH[:DECIMALS]\n", arguments[i].c_str());
      return 2;
    }
    texts += text;
  }
  const int16_t count = static_cast<int16_t>(arguments.size() - 1);
  return finish(KDCREATEDBF(arguments[0].c_str(), count, texts.c_str()) != 0);
}

int run_copy(const Arguments& arguments) {
  const bool structure = arguments.size() == 3 && arguments[2] == "--structure";
  if (arguments.size() != 2 && !structure) return 2;
  if (!open_read_only(arguments[0])) return 1;
  const char* target = arguments[1].c_str();
  return finish((structure ? KDCOPYSTRUC(target) : KDCOPY(target)) != 0);
}

int run_append(const Arguments& arguments) {
  if (arguments.size() != 2) return 2;
  if (!open_writable(arguments[0])) return 1;
  const bool done = KDAPPENDFROM(arguments[1].c_str()) != 0;
  if (done) std::printf("%d records\n", KDNUMRECS());
  return finish(done);
}

int run_delete(const Arguments& arguments) {
  if (arguments.size() == 4 && arguments[1] == "--range") {
    const int32_t first = record_number_argument(arguments[2]), last = record_number_argument(arguments[3]);
    if (!first || !last) return 2;
    if (!open_writable(arguments[0])) return 1;
    const bool done = KDDELETERANGE(first, last) != 0;
    if (done) std::printf("%d records left\n", KDNUMRECS());
    return finish(done);
  }
  return mark_records(arguments, true);
}

int run_recall(const Arguments& arguments) { return mark_records(arguments, false); }

int run_zap(const Arguments& arguments) {
  if (arguments.size() != 1) return 2;
  if (!open_writable(arguments[0])) return 1;
  return finish(KDZAP() != 0);
}

int run_pack(const Arguments& arguments) {
  if (arguments.size() != 1) return 2;
  if (!open_writable(arguments[0])) return 1;
  KDSETMETERS(0);
  const int32_t before = KDNUMRECS();
  const bool done = KDPACK(0) != 0;
  if (done) std::printf("%d records kept, %d removed\n", KDNUMRECS(), before - KDNUMRECS());
  return finish(done);
}

}  // namespace kordin_tool

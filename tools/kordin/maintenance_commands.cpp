// kordin create, copy, append, delete, recall, zap and pack: table maintenance from the command
// line, each a thin layer over the export of the same name.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "index_upkeep.h"
#include "session.h"

namespace kordin_tool {

namespace {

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
    const std::string text = field_text(invocation.at(i));
    if (text.empty()) {
      std::fprintf(stderr, "kordin: field '%s' is not NAME:TYPE:LENGTH[:DECIMALS]\n",
                   invocation.at(i).c_str());
      return 2;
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

// kordin list of a million records in each format, as a user runs it (the tool's own process,
// its output into a file), beside the floor: the table read and each record's fields written
// trimmed and comma-separated by a plain C loop into a file of the same folder. Two tables:
// the index benchmark's (a key and a number) and one of every common type (text, numbers with
// and without decimals, a date, a logical). Each figure is the best of the runs; every run is
// printed, for the spread. Usage: bench_list [KORDIN] (default: the tool of this build); with
// KORDIN_BENCH_FOLDER set the tables are written there and kept (to profile the tool on them).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_report.h"
#include "bench/bench_size.h"
#include "bench/bench_table.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kordin::bench::BenchField;

constexpr int kRuns = 3;
constexpr size_t kReadPiece = 1 << 16;

struct Target {
  const char* format;
  double most;  // the most the time may be, in floors
};
constexpr Target kTargets[] = {{"csv", 3}, {"tsv", 3}, {"json", 4}, {"jsonl", 4}, {"table", 5}};

struct BenchTable {
  const char* name;
  std::vector<BenchField> fields;
  void (*fill)(int, char*);
};

void fill_keyed(int i, char* r) {
  std::snprintf(r, 19, "K%09u%8d", static_cast<unsigned>(i) * 2654435761u % 1000000000u, i % 99991);
}

void fill_mixed(int i, char* r) {
  static const char* const kNames[] = {"GREEN", "MULLER", "ADAMS", "SMITH", "JOHNSON", "O'BRIEN", "VAN DYKE", "LEE"};
  static const char* const kCities[] = {"London", "Paris", "Berlin", "Rome", "Madrid", "Lisbon", "Dublin"};
  const auto n = static_cast<unsigned>(i);
  char born[16] = "        ";
  if (n % 10) std::snprintf(born, sizeof born, "%04u%02u%02u", 1920 + n % 90, 1 + n % 12, 1 + n % 28);
  std::snprintf(r, 61, "%-20s%-15s%10.2f%5d%s%c", kNames[i % 8], kCities[i % 7], (i % 1999999 - 999999) / 100.0,
                i % 99999 - 9999, born, i % 3 ? 'T' : 'F');
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The floor: the records read in pieces, each field trimmed of blanks at both ends and written
// after a comma, a line a record, through one buffer into `out`.
double floor_seconds(const std::string& table, const std::vector<BenchField>& fields, const std::string& out) {
  const auto start = std::chrono::steady_clock::now();
  FILE* in = std::fopen(table.c_str(), "rb");
  FILE* to = std::fopen(out.c_str(), "wb");
  if (!in || !to) return -1;
  unsigned char head[12];
  if (std::fread(head, 1, sizeof head, in) != sizeof head) return -1;
  const size_t header = head[8] | head[9] << 8, length = head[10] | head[11] << 8;
  std::fseek(in, static_cast<long>(header), SEEK_SET);
  std::vector<char> piece(kReadPiece / length * length);
  std::vector<char> line(1 << 20);
  size_t used = 0, got = 0;
  while ((got = std::fread(piece.data(), 1, piece.size(), in)) >= length) {
    for (size_t at = 0; at + length <= got; at += length) {
      if (used + length * 2 > line.size()) {
        std::fwrite(line.data(), 1, used, to);
        used = 0;
      }
      const char* field = piece.data() + at + 1;
      for (size_t f = 0; f < fields.size(); ++f) {
        const char* begin = field;
        const char* end = field + fields[f].length;
        while (begin < end && *begin == ' ') ++begin;
        while (end > begin && end[-1] == ' ') --end;
        if (f) line[used++] = ',';
        std::memcpy(line.data() + used, begin, static_cast<size_t>(end - begin));
        used += static_cast<size_t>(end - begin);
        field += fields[f].length;
      }
      line[used++] = '\n';
    }
  }
  std::fwrite(line.data(), 1, used, to);
  std::fclose(in);
  const bool closed = std::fclose(to) == 0;
  return closed ? seconds_since(start) : -1;
}

// `kordin list TABLE --format FORMAT > OUT`: its seconds, -1 when it did not end with 0.
double list_seconds(const std::string& tool, const std::string& table, const char* format, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string format_option = std::string("--format=") + format;
  std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>("list"),
                             const_cast<char*>(table.c_str()), format_option.data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  const double took = seconds_since(start);
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took : -1;
}

bool measure(const std::string& tool, const BenchTable& table, const fs::path& folder, int records) {
  const std::string path = (folder / (std::string(table.name) + ".dbf")).string();
  const std::string out = (folder / "out.txt").string();
  if (!kordin::bench::write_bench_table(path, table.fields, records, table.fill)) return false;
  const std::string prefix = std::string("list ") + table.name + ", ";
  double floor = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    const double took = floor_seconds(path, table.fields, out);
    if (took < 0) return false;
    std::printf("%s floor run %d: %.1f ms\n", table.name, run + 1, took * 1e3);
    floor = std::min(floor, took);
  }
  kordin::bench::record_figure(prefix + "floor (ms)", floor * 1e3, -1, -1, "ms");
  for (const Target& target : kTargets) {
    for (int run = 0; run < kRuns; ++run) {
      const double took = list_seconds(tool, path, target.format, out);
      if (took < 0) {
        std::fprintf(stderr, "bench_list: %s list %s --format %s failed\n", tool.c_str(), path.c_str(), target.format);
        return false;
      }
      std::printf("%s %s run %d: %.1f ms\n", table.name, target.format, run + 1, took * 1e3);
      kordin::bench::record_figure(prefix + target.format + " (ms)", took * 1e3, floor * 1e3, -1, "ms");
    }
    kordin::bench::record_ratio(prefix + target.format + " / floor", prefix + target.format + " (ms)",
                                prefix + "floor (ms)", target.most);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tool = argc > 1 ? argv[1] : KORDIN_TOOL;
  const int records = kordin::bench::sized(1000000, 2000);
  const char* kept = std::getenv("KORDIN_BENCH_FOLDER");
  const fs::path folder =
      kept ? fs::path(kept) : fs::temp_directory_path() / ("kordin_bench_list_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const BenchTable tables[] = {
      {"keyed", {{"CODE", 'C', 10}, {"AMOUNT", 'N', 8}}, fill_keyed},
      {"mixed",
       {{"NAME", 'C', 20}, {"CITY", 'C', 15}, {"BALANCE", 'N', 10, 2}, {"QTY", 'N', 5}, {"BORN", 'D', 8},
        {"ACTIVE", 'L', 1}},
       fill_mixed},
  };
  bool measured = true;
  for (const BenchTable& table : tables) measured = measured && measure(tool, table, folder, records);
  // What every run costs before its first record: the tool started, its library loaded, the
  // table opened; a part of each figure above that the floor does not have.
  const std::string one = (folder / "one.dbf").string();
  measured = measured && kordin::bench::write_bench_table(one, tables[0].fields, 1, tables[0].fill);
  for (int run = 0; measured && run < kRuns; ++run) {
    const double took = list_seconds(tool, one, "csv", (folder / "out.txt").string());
    measured = took >= 0;
    kordin::bench::record_figure("list of one record, csv (ms)", took * 1e3, -1, -1, "ms");
  }
  if (!kept) fs::remove_all(folder);
  kordin::bench::print_figures();
  return measured ? 0 : 1;
}

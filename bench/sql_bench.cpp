// SQL over a million-record table: count and sum, a thousand key equalities and an export to
// SQLite, each through the SQLite module, through SpatiaLite's VirtualDbf where it is installed
// (it reads DBF files without their indexes), and beside the floor, the bulk read alone. The
// ratios close the report.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_size.h"
#include "bench/bench_table.h"
#include "kordin.h"
#include "kordin_bulk.h"

namespace {

const int kRecords = kordin::bench::sized(1000000, 2000);
constexpr int kKeyLength = 12;
const int kEqualities = kordin::bench::sized(1000, 20);
const int kVirtualDbfEqualities = kordin::bench::sized(5, 2);  // each one a scan of the whole file
constexpr char kSpatialite[] = "/usr/lib/x86_64-linux-gnu/mod_spatialite.so";

double seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string key_of(int i) {
  char key[kKeyLength + 1];
  std::snprintf(key, sizeof key, "K%011d", (i * 7919) % kRecords);
  return key;
}

sqlite3* open_database(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::exit(1);
  sqlite3_enable_load_extension(db, 1);
  return db;
}

bool load(sqlite3* db, const char* library, const char* entry) {
  char* message = nullptr;
  if (sqlite3_load_extension(db, library, entry, &message) == SQLITE_OK) return true;
  std::fprintf(stderr, "sql_bench: %s: %s\n", library, message ? message : "?");
  sqlite3_free(message);
  return false;
}

void run(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "sql_bench: %s: %s\n", sql.c_str(), message ? message : "?");
    std::exit(1);
  }
}

double count_and_sum(sqlite3* db, const char* table) {
  return seconds([&] { run(db, std::string("SELECT count(*), sum(AMOUNT) FROM ") + table); });
}

double equalities(sqlite3* db, const char* table, int count) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, (std::string("SELECT rowid, AMOUNT FROM ") + table + " WHERE NAME = ?").c_str(), -1,
                     &statement, nullptr);
  const double time = seconds([&] {
    for (int i = 0; i < count; ++i) {
      const std::string key = key_of(i);
      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      int rows = 0;
      while (sqlite3_step(statement) == SQLITE_ROW) ++rows;
      sqlite3_reset(statement);
      if (rows != 1) std::fprintf(stderr, "sql_bench: %s found %d rows for %s\n", table, rows, key.c_str());
    }
  });
  sqlite3_finalize(statement);
  return time;
}

// The floors: the bulk read alone over the whole table, and a seek with one record read.
double bulk_scan(int16_t area) {
  return seconds([&] {
    KDSELECTDBF(area);
    KDNTXDESELECT();
    KDGO(1);
    double sum = 0;
    for (;;) {
      kordin_bulk_batch* batch = kordin_bulk_read(4096, KORDIN_BULK_TABLE_CODE_PAGE, 0);
      if (!batch) std::exit(1);
      const kordin_bulk_column& amount = batch->columns[1];
      for (int32_t r = 0; r < batch->rows; ++r) sum += static_cast<const double*>(amount.values)[r];
      const bool end = batch->at_end != 0;
      kordin_bulk_free(batch);
      if (end) break;
    }
    if (sum < 0) std::printf(" ");
  });
}

double bulk_seeks(int16_t area) {
  return seconds([&] {
    KDSELECTDBF(area);
    KDSELECTNTX(1);
    for (int i = 0; i < kEqualities; ++i) {
      if (!KDSEEK(key_of(i).c_str())) std::fprintf(stderr, "sql_bench: seek failed\n");
      kordin_bulk_free(kordin_bulk_read(1, KORDIN_BULK_TABLE_CODE_PAGE, 0));
    }
  });
}

struct Line {
  std::string what;
  double module, spatialite, floor;  // seconds; negative: not measured
  int spatialite_items;              // items the SpatiaLite figure covers (else the same work)
};

void print(const std::vector<Line>& lines) {
  std::printf("\n%-36s %12s %12s %12s %10s %10s\n", "work", "kordin", "VirtualDbf", "floor", "vs floor",
              "VirtualDbf/");
  for (const Line& line : lines) {
    std::printf("%-36s %10.3f s", line.what.c_str(), line.module);
    if (line.spatialite >= 0) {
      std::printf(" %10.3f s", line.spatialite);
    } else {
      std::printf(" %12s", "-");
    }
    std::printf(" %10.3f s %9.2fx", line.floor, line.module / line.floor);
    if (line.spatialite >= 0) std::printf(" %9.2fx", line.spatialite / line.module);
    std::printf("\n");
  }
  std::printf("(VirtualDbf/: how many times longer SpatiaLite takes; its equalities are %d scans, scaled to %d)\n",
              kVirtualDbfEqualities, kEqualities);
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kordin-sql-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string table = (folder / "names.dbf").string();
  kordin::bench::write_bench_table(table, {{"NAME", 'C', kKeyLength}, {"AMOUNT", 'N', 12, 2}, {"BORN", 'D', 8}},
                                   kRecords, [&](int i, char* record) {
                                     std::snprintf(record, kKeyLength + 1, "K%011d", i);
                                     std::snprintf(record + kKeyLength, 13, "%12.2f", (i % 100000) / 100.0);
                                     char born[16];
                                     std::snprintf(born, sizeof born, "%04d%02d%02d", 1950 + i % 70, 1 + i % 12,
                                                   1 + i % 28);
                                     std::memcpy(record + kKeyLength + 12, born, 8);
                                   });
  KDSETERRORMETHOD(1);
  KDSETMETERS(0);
  KDSETSTRING(1);
  const std::string index = (folder / "names.ntx").string();
  const int16_t area = KDUSEDBF(table.c_str());
  if (area == 0 || KDCREATENTX(index.c_str(), "NAME") == 0) return 1;

  sqlite3* db = open_database(":memory:");
  if (!load(db, KORDIN_SQLITE_MODULE, nullptr)) return 1;
  run(db, "CREATE VIRTUAL TABLE t USING kordin('" + table + "', index='" + index + "')");
  const bool spatialite = std::filesystem::exists(kSpatialite) && load(db, kSpatialite, "sqlite3_modspatialite_init");
  if (spatialite) run(db, "CREATE VIRTUAL TABLE d USING VirtualDbf('" + table + "', 'CP1252')");
  if (!spatialite) std::printf("SpatiaLite (libsqlite3-mod-spatialite) not installed: its column is empty\n");

  std::vector<Line> lines;
  const std::string records = std::to_string(kRecords) + " records";
  lines.push_back({"count(*), sum(AMOUNT), " + records, count_and_sum(db, "t"),
                   spatialite ? count_and_sum(db, "d") : -1, bulk_scan(area), 0});
  const double scans = spatialite ? equalities(db, "d", kVirtualDbfEqualities) : -1;
  lines.push_back({std::to_string(kEqualities) + " key equalities", equalities(db, "t", kEqualities),
                   spatialite ? scans * kEqualities / kVirtualDbfEqualities : -1, bulk_seeks(area), 0});

  const std::string out = (folder / "out.db").string();
  const std::string command = std::string(KORDIN_TOOL) + " export " + table + " --to sqlite:" + out + " > /dev/null";
  const double exported = seconds([&] {
    if (std::system(command.c_str()) != 0) std::exit(1);
  });
  double copied = -1;
  if (spatialite) {
    sqlite3* target = open_database((folder / "spatialite.db").string());
    load(target, kSpatialite, "sqlite3_modspatialite_init");
    run(target, "CREATE VIRTUAL TABLE d USING VirtualDbf('" + table + "', 'CP1252')");
    copied = seconds([&] { run(target, "CREATE TABLE copy AS SELECT * FROM d"); });
    sqlite3_close(target);
  }
  lines.push_back({"export --to sqlite, " + records, exported, copied, bulk_scan(area), 0});
  print(lines);
  sqlite3_close(db);
  KDCLOSEALL();
  std::filesystem::remove_all(folder);
  return 0;
}

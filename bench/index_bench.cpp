// The engine's speed through its exports, on a generated table of a million records with a
// 10-character key (CODE C10, AMOUNT N8) and its index: the cost of an export call that does no
// work, the index build (on every core and on one, beside the keys read, sorted on the same
// cores and written by hand), seeks (random keys, and a few keys again and again: a warm
// cache), walks in index and natural order, and appends with the index open. Each runs
// exclusive and shared, in lock mode 2 and 1, as its argument says (see Mode). The run ends with a table of every figure beside its floor (the same work
// done as plainly as possible, measured in the same run) and its target; system calls are
// counted where the kernel's performance events allow. With --folder DIR it measures a small
// table shared on the file system of DIR instead (network_bench.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/bench_size.h"
#include "bench/bench_report.h"
#include "bench/bench_table.h"
#include "bench/network_bench.h"
#include "kordin.h"

namespace {

namespace fs = std::filesystem;
using kordin::bench::Measure;
using kordin::bench::record_figure;

const int kRecords = kordin::bench::sized(1000000, 20000);
const int kGrowthRecords = kordin::bench::sized(5000000, 100000);
constexpr int kKeyLength = 10;
constexpr int kRecordLength = 1 + kKeyLength + 8;  // deletion flag, CODE C10, AMOUNT N8
constexpr int kHeaderLength = 32 + 2 * 32 + 1;
const int kSeeks = kordin::bench::sized(200000, 1000);
constexpr int kWarmKeys = 16;
const int kAppends = kordin::bench::sized(100000, 500);

// The benchmarks' argument: how the table is opened.
enum Mode : int64_t { kExclusive = 0, kSharedLockMode1 = 1, kSharedLockMode2 = 2 };

const char* mode_name(int64_t mode) {
  return mode == kExclusive ? "exclusive" : mode == kSharedLockMode1 ? "shared, lock mode 1"
                                                                     : "shared, lock mode 2";
}

std::string figure_name(const char* what, int64_t mode, const char* unit) {
  return std::string(what) + ", " + mode_name(mode) + " (" + unit + ")";
}

std::string key_of(uint32_t value) {
  char key[kKeyLength + 1];
  std::snprintf(key, sizeof key, "K%09u", value);
  return key;
}

// Keys in random order, one in twenty a duplicate of another.
std::vector<std::string> generate_keys(int count) {
  std::mt19937 random(11);
  std::vector<std::string> keys;
  keys.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    keys.push_back(i % 20 == 19 && i > 0 ? keys[random() % static_cast<uint32_t>(i)]
                                         : key_of(random() % 1000000000u));
  }
  return keys;
}

void write_table(const std::string& path, const std::vector<std::string>& keys) {
  kordin::bench::write_bench_table(
      path, {{"CODE", 'C', kKeyLength}, {"AMOUNT", 'N', 8}}, static_cast<int>(keys.size()),
      [&keys](int i, char* r) {
        std::snprintf(r, kRecordLength, "%s%8d", keys[static_cast<size_t>(i)].c_str(), i % 99991);
      });
}

// The table, made once; the benchmarks run in its folder (the sort's temporary file goes there).
struct Table {
  Table() {
    folder = fs::temp_directory_path() / "kordin_bench_index";
    fs::create_directories(folder);
    fs::current_path(folder);
    setenv("KORDIN_WININI", (folder / "kordin_bench.ini").c_str(), 1);
    keys = generate_keys(kRecords);
    write_table((folder / "codes.dbf").string(), keys);
    KDSETSTRING(1);
    KDSETERRORMETHOD(1);
    KDSETMETERS(0);
  }
  fs::path folder;
  std::vector<std::string> keys;
};

Table& table() {
  static Table t;
  return t;
}

// Opens `name` as the mode asks, with its index when asked (built once, shared).
void open_table(int64_t mode, const char* name, const char* index) {
  table();
  KDSETLOCKS(mode == kSharedLockMode1 ? -1 : 0);
  if (index && !fs::exists(index)) {
    KDUSEDBF(name);
    KDCREATENTX(index, "CODE");
    KDCLOSE();
  }
  const int16_t opened = mode == kExclusive ? KDUSEDBFEX(name) : KDUSEDBF(name);
  if (opened == 0 || (index && KDUSENTX(index) == 0)) {
    // Every benchmark would walk an empty work area for ever.
    std::fprintf(stderr, "cannot open %s%s%s in %s (another program may hold it)\n", name,
                 index ? " with " : "", index ? index : "", fs::current_path().c_str());
    std::exit(1);
  }
}

void open(const benchmark::State& state, bool with_index) {
  open_table(state.range(0), "codes.dbf", with_index ? "CODES.NTX" : nullptr);
}

// What no export can go below: the cost of an export call that does no work.
double no_op_export_ns() {
  static const double cost = [] {
    open_table(kSharedLockMode2, "codes.dbf", nullptr);
    const int kCalls = kordin::bench::sized(10000000, 10000);
    double best = 1e9;
    for (int round = 0; round < 3; ++round) {
      Measure measure;
      int64_t sum = 0;
      measure.start();
      for (int i = 0; i < kCalls; ++i) sum += KDRECNO();
      measure.stop();
      benchmark::DoNotOptimize(sum);
      best = std::min(best, measure.nanoseconds_per(kCalls));
    }
    KDCLOSE();
    return best;
  }();
  return cost;
}

void BM_NoOpExport(benchmark::State& state) {
  const double cost = no_op_export_ns();
  open_table(kSharedLockMode2, "codes.dbf", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(KDRECNO());
  KDCLOSE();
  record_figure("no-op export KDRECNO (ns/call)", cost, -1, 20, "ns");
}

// The best of `rounds` runs of `reads` (which returns the records it read, of `expected`), in
// nanoseconds a record; -1 when no run read them all.
template <typename Reads>
double best_ns_per_record(int rounds, int64_t expected, const Reads& reads) {
  double best = -1;
  for (int round = 0; round < rounds; ++round) {
    Measure measure;
    measure.start();
    const int64_t done = reads();
    measure.stop();
    const double ns = measure.nanoseconds_per(expected);
    if (done == expected && (best < 0 || ns < best)) best = ns;
  }
  return best;
}

// The floor of a natural walk: the records read with pread in 32 KB windows and copied; for a
// table held exclusively, which is read from a mapping of its file, each copied from a mapping.
double natural_walk_floor_ns(int64_t mode) {
  const auto plain = [](bool mapped) {
    table();
    return best_ns_per_record(3, kRecords, [mapped] {
      return mapped ? kordin::bench::mapped_reads_floor("codes.dbf", kHeaderLength, kRecordLength,
                                                         nullptr, kRecords)
                    : kordin::bench::read_records_floor("codes.dbf", kHeaderLength,
                                                        kRecordLength, kRecords);
    });
  };
  static const double read = plain(false);
  static const double mapped = plain(true);
  return mode == kExclusive ? mapped : read;
}

// The floor of a lock-mode-1 walk: the two lock calls and the read each record needs, plainly.
double locked_walk_floor_ns() {
  static const double cost = [] {
    table();
    const int kFloorRecords = kordin::bench::sized(200000, 1000);
    Measure measure;
    measure.start();
    const int64_t read = kordin::bench::locked_reads_floor("codes.dbf", kHeaderLength,
                                                              kRecordLength, kFloorRecords);
    measure.stop();
    return read == kFloorRecords ? measure.nanoseconds_per(kFloorRecords) : -1.0;
  }();
  return cost;
}

// The cores a build may use: KORDIN_BUILD_THREADS when set, else all of them.
int build_threads() {
  const char* named = std::getenv("KORDIN_BUILD_THREADS");
  const int wanted = named ? std::atoi(named) : 0;
  return wanted >= 1 ? wanted : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Runs part(0) ... part(count - 1) on threads of their own.
template <typename Part>
void on_threads(int count, const Part& part) {
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) threads.emplace_back(part, i);
  for (std::thread& thread : threads) thread.join();
}

struct KeyEntry {
  char key[kKeyLength];
  uint32_t record;
};

bool entry_before(const KeyEntry& a, const KeyEntry& b) {
  const int order = std::memcmp(a.key, b.key, kKeyLength);
  return order != 0 ? order < 0 : a.record < b.record;
}

// The table's keys with their record numbers, read with plain file reads.
std::vector<KeyEntry> read_keys() {
  std::vector<KeyEntry> entries;
  entries.reserve(kRecords);
  FILE* file = std::fopen("codes.dbf", "rb");
  if (!file || std::fseek(file, kHeaderLength, SEEK_SET) != 0) return entries;
  std::vector<char> block(static_cast<size_t>(kRecordLength) * 4096);
  size_t read = 0;
  while ((read = std::fread(block.data(), kRecordLength, 4096, file)) > 0) {
    for (size_t i = 0; i < read; ++i) {
      KeyEntry entry;
      std::memcpy(entry.key, block.data() + i * kRecordLength + 1, kKeyLength);
      entry.record = static_cast<uint32_t>(entries.size() + 1);
      entries.push_back(entry);
    }
  }
  std::fclose(file);
  return entries;
}

// Sorted in parts on `threads` threads, the parts merged pairwise, pairs on threads too.
void sort_on_threads(std::vector<KeyEntry>& entries, int threads) {
  std::vector<size_t> bounds;
  const auto parts = static_cast<size_t>(threads);
  for (size_t i = 0; i <= parts; ++i) bounds.push_back(entries.size() * i / parts);
  const auto at = [&](size_t n) { return entries.begin() + static_cast<ptrdiff_t>(bounds[n]); };
  on_threads(threads, [&](int i) {
    std::sort(at(static_cast<size_t>(i)), at(static_cast<size_t>(i) + 1), entry_before);
  });
  while (bounds.size() > 2) {
    std::vector<size_t> merged{0};
    for (size_t p = 2; p < bounds.size(); p += 2) merged.push_back(bounds[p]);
    if (merged.back() != bounds.back()) merged.push_back(bounds.back());
    on_threads(static_cast<int>((bounds.size() - 1) / 2), [&](int i) {
      const size_t p = static_cast<size_t>(i) * 2;
      std::inplace_merge(at(p), at(p + 1), at(p + 2), entry_before);
    });
    bounds = std::move(merged);
  }
}

// The sorted keys written as the leaves of a tree are: pages of 1024 bytes, 50 items of a
// child, a record number and the key each, written through 63 KB and made durable.
bool write_pages(const std::vector<KeyEntry>& entries, const char* name) {
  constexpr size_t kPerPage = 50;
  constexpr size_t kItem = 8 + kKeyLength;
  FILE* file = std::fopen(name, "wb");
  if (!file) return false;
  std::vector<char> buffer(63488);
  std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
  char page[1024] = {};
  for (size_t i = 0; i < entries.size(); i += kPerPage) {
    const size_t n = std::min(kPerPage, entries.size() - i);
    for (size_t j = 0; j < n; ++j) {
      std::memcpy(page + 4 + j * kItem + 4, &entries[i + j].record, 4);
      std::memcpy(page + 4 + j * kItem + 8, entries[i + j].key, kKeyLength);
    }
    std::fwrite(page, 1, sizeof page, file);
  }
  const bool flushed = std::fflush(file) == 0 && fdatasync(fileno(file)) == 0;
  return std::fclose(file) == 0 && flushed;
}

// The floor of a build: the keys read plainly, sorted in memory on the build's cores, and
// written as pages; the best of three, in milliseconds.
double build_floor_ms() {
  static const double cost = [] {
    table();
    double best = -1;
    for (int round = 0; round < 3; ++round) {
      Measure measure;
      measure.start();
      std::vector<KeyEntry> entries = read_keys();
      sort_on_threads(entries, build_threads());
      const bool written = write_pages(entries, "floor.pages");
      measure.stop();
      const double ms = measure.nanoseconds_per(1) / 1e6;
      if (written && entries.size() == static_cast<size_t>(kRecords) && (best < 0 || ms < best)) best = ms;
    }
    fs::remove("floor.pages");
    return best;
  }();
  return cost;
}

// The build on the build's cores, and on one thread (as before the build used them).
void build(benchmark::State& state, const char* threads, const char* what) {
  open(state, false);
  const char* named = std::getenv("KORDIN_BUILD_THREADS");
  const std::string saved = named ? named : "";
  if (threads) setenv("KORDIN_BUILD_THREADS", threads, 1);
  Measure measure;
  for (auto _ : state) {
    measure.start();
    const int16_t number = KDCREATENTX("CODES.NTX", "CODE");
    measure.stop();
    if (!number) state.SkipWithError("the build failed");
  }
  if (threads && named) setenv("KORDIN_BUILD_THREADS", saved.c_str(), 1);
  if (threads && !named) unsetenv("KORDIN_BUILD_THREADS");
  state.SetItemsProcessed(state.iterations() * kRecords);
  KDCLOSE();
  const double floor = build_floor_ms();
  state.counters["floor_ms"] = floor;
  const double ms = measure.nanoseconds_per(state.iterations()) / 1e6;
  record_figure(figure_name(what, state.range(0), "ms"), ms, floor, threads ? -1 : 1.5 * floor,
                "ms");
}

void BM_BuildIndex(benchmark::State& state) { build(state, nullptr, "index build"); }

void BM_BuildIndexOnOneThread(benchmark::State& state) {
  build(state, "1", "index build on one thread");
}

// The plain reads of the records numbered `records` from `name`, in that order: with pread (in
// shared mode after a look at the index header in a shared mapping, as a shared seek checks
// that nobody changed the index), or, for a table held exclusively, copied from a mapping.
int64_t plain_record_reads(const char* name, const std::vector<int32_t>& records, int64_t mode,
                           const char* index) {
  constexpr int kHeaderCheckBytes = 12;  // signature, version, root and free list
  const auto count = static_cast<int64_t>(records.size());
  if (mode == kExclusive) {
    return kordin::bench::mapped_reads_floor(name, kHeaderLength, kRecordLength, records.data(),
                                             count);
  }
  return kordin::bench::seek_reads_floor(name, kHeaderLength, kRecordLength, records.data(), count,
                                         index, index != nullptr ? kHeaderCheckBytes : 0);
}

// The floor of the seeks: the reads they make, done plainly; the best of three.
double seek_floor_ns(const std::vector<const std::string*>& wanted, int64_t mode) {
  std::vector<int32_t> records;
  records.reserve(wanted.size());
  for (const std::string* key : wanted) {
    records.push_back(static_cast<int32_t>(key - table().keys.data()) + 1);
  }
  return best_ns_per_record(3, static_cast<int64_t>(records.size()), [&] {
    return plain_record_reads("codes.dbf", records, mode, "CODES.NTX");
  });
}

void seek_keys(benchmark::State& state, const std::vector<const std::string*>& wanted,
               const char* what, double call_target) {
  open(state, true);
  for (const std::string* key : wanted) KDSEEK(key->c_str());  // a warm start for each run
  Measure measure;
  for (auto _ : state) {
    int found = 0;
    measure.start();
    for (const std::string* key : wanted) found += KDSEEK(key->c_str()) != 0;
    measure.stop();
    if (found != static_cast<int>(wanted.size())) state.SkipWithError("a key was not found");
  }
  const int64_t seeks = state.iterations() * static_cast<int64_t>(wanted.size());
  state.SetItemsProcessed(seeks);
  const int64_t mode = state.range(0);
  const double floor = mode == kSharedLockMode1 ? -1 : seek_floor_ns(wanted, mode);
  if (floor >= 0) state.counters["floor_ns"] = floor;
  record_figure(figure_name(what, mode, "ns/seek"), measure.nanoseconds_per(seeks), floor, -1,
                "ns");
  const double calls = measure.calls_per(seeks);
  if (calls >= 0) {
    state.counters["calls/seek"] = calls;
    record_figure(figure_name(what, mode, "system calls/seek"), calls, -1,
                  mode == kSharedLockMode2 ? call_target : -1, "calls");
  }
  KDCLOSE();
}

void BM_Seek(benchmark::State& state) {
  std::mt19937 random(5);
  std::vector<const std::string*> wanted;
  for (int i = 0; i < kSeeks; ++i) wanted.push_back(&table().keys[random() % kRecords]);
  seek_keys(state, wanted, "seek, random keys", -1);
}

// The same few keys again and again: their pages stay cached, so a seek costs what making sure
// nobody changed the index costs, and the record read.
void BM_WarmSeek(benchmark::State& state) {
  std::vector<const std::string*> wanted;
  for (int i = 0; i < kSeeks; ++i) wanted.push_back(&table().keys[(i % kWarmKeys) * 1009]);
  seek_keys(state, wanted, "seek, warm cache", 2);
}

// KDTOP, then KDEOF, KDRECNO and KDSKIP for each record; returns the records walked.
int64_t walk_once() {
  int64_t records = 0;
  for (KDTOP(); !KDEOF(); KDSKIP(1)) records += KDRECNO() > 0;
  return records;
}

void walk(benchmark::State& state, bool with_index, const char* what, double target,
          double floor) {
  open(state, with_index);
  Measure measure;
  for (auto _ : state) {
    measure.start();
    const int64_t records = walk_once();
    measure.stop();
    if (records != kRecords) state.SkipWithError("the walk missed records");
  }
  const int64_t records = state.iterations() * kRecords;
  state.SetItemsProcessed(records);
  const double ns = measure.nanoseconds_per(records);
  state.counters["ns/record"] = ns;
  if (floor >= 0) state.counters["floor_ns"] = floor;
  const double calls = measure.calls_per(records);
  if (calls >= 0) state.counters["calls/record"] = calls;
  record_figure(figure_name(what, state.range(0), "ns/record"), ns, floor, target, "ns");
  KDCLOSE();
}

void BM_IndexOrderWalk(benchmark::State& state) {
  walk(state, true, "index-order walk", -1, -1);
}

void BM_NaturalWalk(benchmark::State& state) {
  const int64_t mode = state.range(0);
  const double target = mode == kExclusive ? 60 : mode == kSharedLockMode2 ? 80 : 1500;
  // The floor: the plain read loop (in lock mode 1 the plain lock calls and reads), and the
  // three calls each record costs at the least.
  const double reads = mode == kSharedLockMode1 ? locked_walk_floor_ns() : natural_walk_floor_ns(mode);
  const double floor = reads + 3 * no_op_export_ns();
  walk(state, false, "natural walk", target, floor);
}

// Appends 100,000 records with random keys to a copy of the table with its index open.
void BM_AppendWithIndex(benchmark::State& state) {
  open(state, true);
  KDCLOSE();
  const int64_t mode = state.range(0);
  const fs::path folder = table().folder;
  std::mt19937 random(23);
  Measure measure;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(folder / "codes.dbf", folder / "added.dbf", fs::copy_options::overwrite_existing);
    fs::copy_file(folder / "CODES.NTX", folder / "added.ntx", fs::copy_options::overwrite_existing);
    open_table(mode, "added.dbf", "added.ntx");
    state.ResumeTiming();
    measure.start();
    for (int i = 0; i < kAppends; ++i) {
      KDAPPENDBLANK();
      KDREPLSTRING("CODE", key_of(random() % 1000000000u).c_str());
      KDWRITE();
    }
    KDCLOSE();  // counted: the changed pages still held reach the file here
    measure.stop();
  }
  const int64_t appends = state.iterations() * kAppends;
  state.SetItemsProcessed(appends);
  record_figure(figure_name("append, index open", mode, "ns/append"),
                measure.nanoseconds_per(appends), -1, -1, "ns");
  const double calls = measure.calls_per(appends);
  if (calls >= 0) {
    state.counters["calls/append"] = calls;
    record_figure(figure_name("append, index open", mode, "system calls/append"), calls, -1,
                  mode == kExclusive ? 1.2 : 3, "calls");
  }
}

// The records of a table in key order (the order of an index-order walk): record numbers.
std::vector<int32_t> records_in_key_order(const std::vector<std::string>& keys) {
  std::vector<int32_t> records(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) records[i] = static_cast<int32_t>(i) + 1;
  std::stable_sort(records.begin(), records.end(), [&keys](int32_t a, int32_t b) {
    return keys[static_cast<size_t>(a) - 1] < keys[static_cast<size_t>(b) - 1];
  });
  return records;
}

// The floor of the growth: the records of each table read plainly in key order (with pread;
// from a mapping for a table held exclusively), five million against one million: the reads
// land all over the file, and a bigger file costs the file system and the memory more a read.
double walk_growth_floor(int64_t mode) {
  struct Ratios {
    double read;
    double mapped;
  };
  static const Ratios ratios = [] {
    const std::vector<int32_t> small = records_in_key_order(table().keys);
    const std::vector<int32_t> large = records_in_key_order(generate_keys(kGrowthRecords));
    const auto ratio_of = [&](int64_t plain_mode) {
      const auto per_record = [plain_mode](const char* name, const std::vector<int32_t>& records) {
        return best_ns_per_record(2, static_cast<int64_t>(records.size()), [&] {
          return plain_record_reads(name, records, plain_mode, nullptr);
        });
      };
      const double one = per_record("codes.dbf", small);
      const double five = per_record("growth.dbf", large);
      return one > 0 && five > 0 ? five * kGrowthRecords / (one * kRecords) : -1.0;
    };
    return Ratios{ratio_of(kSharedLockMode2), ratio_of(kExclusive)};
  }();
  return mode == kExclusive ? ratios.mapped : ratios.read;
}

// An index-order walk of five million records against one of a million: the cost per record
// should not grow with the table.
void BM_IndexOrderWalkGrowth(benchmark::State& state) {
  table();
  if (!fs::exists("growth.dbf")) write_table("growth.dbf", generate_keys(kGrowthRecords));
  const int64_t mode = state.range(0);
  const auto walk_ms = [mode](const char* name, const char* index, int64_t expected) {
    open_table(mode, name, index);
    double best = 1e18;
    for (int round = 0; round < 2; ++round) {
      Measure measure;
      measure.start();
      const int64_t records = walk_once();
      measure.stop();
      if (records == expected) best = std::min(best, measure.nanoseconds_per(1) / 1e6);
    }
    KDCLOSE();
    return best;
  };
  double ratio = 0;
  for (auto _ : state) {
    const double small = walk_ms("codes.dbf", "CODES.NTX", kRecords);
    const double large = walk_ms("growth.dbf", "GROWTH.NTX", kGrowthRecords);
    ratio = large / small;
  }
  const double floor = walk_growth_floor(mode);
  state.counters["5M/1M"] = ratio;
  if (floor > 0) state.counters["floor_5M/1M"] = floor;
  record_figure(figure_name("index-order walk 5M / 1M", mode, "ratio"), ratio, floor, 5.2, "x");
}

}  // namespace

BENCHMARK(BM_NoOpExport)->Iterations(1000000);
BENCHMARK(BM_BuildIndex)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildIndexOnOneThread)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek)->Arg(2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WarmSeek)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IndexOrderWalk)->Arg(2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendWithIndex)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NaturalWalk)->Arg(2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IndexOrderWalkGrowth)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  // bench_index --folder DIR: the network file system mode, on a small table in DIR.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--folder") == 0) return kordin::bench::run_network_bench(argv[i + 1]);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The timing pass, then the same benchmarks again counting their system calls; the floors are
  // measured once, in the timing pass.
  benchmark::ConsoleReporter timing(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&timing);
  std::printf("\nThe same again, counting system calls (slower: these times are not used):\n");
  kordin::bench::counting_system_calls() = true;
  benchmark::ConsoleReporter counting(benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&counting);
  kordin::bench::counting_system_calls() = false;
  using kordin::bench::record_ratio;
  const auto ratio = [](const char* what, const char* unit, double target) {
    const std::string exclusive = figure_name(what, kExclusive, unit);
    const std::string shared = figure_name(what, kSharedLockMode2, unit);
    const std::string name = std::string(what) + ", exclusive / shared (ratio)";
    record_ratio(name, exclusive, shared, target);
    // The ratio's floor: that of the plain work, where the floors are known.
    const kordin::bench::Figure* over = kordin::bench::figure(exclusive);
    const kordin::bench::Figure* under = kordin::bench::figure(shared);
    const kordin::bench::Figure* ratio_figure = kordin::bench::figure(name);
    if (ratio_figure && over->floor > 0 && under->floor > 0) {
      record_figure(name, ratio_figure->value, over->floor / under->floor, target, "x");
    }
  };
  ratio("seek, random keys", "ns/seek", 0.6);
  ratio("seek, warm cache", "ns/seek", 0.6);
  ratio("append, index open", "ns/append", 0.6);
  ratio("index-order walk", "ns/record", 1.0);
  ratio("natural walk", "ns/record", 1.0);
  kordin::bench::print_figures();
  kordin::bench::save_and_compare_figures();
  benchmark::Shutdown();
  return 0;
}

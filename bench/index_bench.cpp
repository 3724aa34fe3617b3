// Indexes over a million generated records with a 10-character key: building the index
// (beside reading and sorting the keys by hand, the floor a build approaches), seeking existing keys, appending with the index open, and walking the table in index order
// and in natural order. The table is opened shared; lock mode 2 (no automatic record locks)
// unless the argument asks for 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "kordin.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kKeyLength = 10;
constexpr int kRecordLength = 1 + kKeyLength + 8;  // deletion flag, CODE C10, AMOUNT N8
constexpr int kSeeks = 200000;
constexpr int kAppends = 100000;

std::string key_of(uint32_t value) {
  char key[kKeyLength + 1];
  std::snprintf(key, sizeof key, "K%09u", value);
  return key;
}

// Keys in random order, one in twenty a duplicate of another.
std::vector<std::string> generate_keys() {
  std::mt19937 random(11);
  std::vector<std::string> keys;
  keys.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    keys.push_back(i % 20 == 19 && i > 0 ? keys[random() % static_cast<uint32_t>(i)]
                                         : key_of(random() % 1000000000u));
  }
  return keys;
}

void write_table(const std::string& path, const std::vector<std::string>& keys) {
  kordin::bench::write_bench_table(
      path, {{"CODE", 'C', kKeyLength}, {"AMOUNT", 'N', 8}}, kRecords, [&keys](int i, char* r) {
        std::snprintf(r, kRecordLength, "%s%8d", keys[static_cast<size_t>(i)].c_str(), i % 99991);
      });
}

// The table, made once; the benchmarks run in its folder (the sort's temporary file goes there).
struct Table {
  Table() {
    folder = std::filesystem::temp_directory_path() / "kordin_bench_index";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    setenv("KORDIN_WININI", (folder / "kordin_bench.ini").c_str(), 1);
    keys = generate_keys();
    write_table((folder / "codes.dbf").string(), keys);
    KDSETSTRING(1);
    KDSETERRORMETHOD(1);
    KDSETMETERS(0);
  }
  std::filesystem::path folder;
  std::vector<std::string> keys;
};

Table& table() {
  static Table t;
  return t;
}

// Opens the table shared in the lock mode of the benchmark's argument; with the index when
// asked (built once).
void open(const benchmark::State& state, bool with_index) {
  table();
  KDSETLOCKS(state.range(0) == 1 ? -1 : 0);
  KDUSEDBF("codes.dbf");
  if (!with_index) return;
  if (!std::filesystem::exists(table().folder / "CODES.NTX")) KDCREATENTX("codes", "CODE");
  else KDUSENTX("codes");
}

void BM_BuildIndex(benchmark::State& state) {
  open(state, false);
  for (auto _ : state) {
    const int16_t number = KDCREATENTX("codes", "CODE");
    if (!number) state.SkipWithError("the build failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  KDCLOSE();
}

// What the build is measured against: reading the table's keys with plain file reads and
// sorting them, with their record numbers, in memory.
void BM_ReadAndSortKeysBaseline(benchmark::State& state) {
  table();
  struct Entry {
    char key[kKeyLength];
    uint32_t record;
  };
  constexpr long kHeaderLength = 32 + 2 * 32 + 1;
  for (auto _ : state) {
    std::vector<Entry> entries;
    entries.reserve(kRecords);
    FILE* file = std::fopen("codes.dbf", "rb");
    if (!file || std::fseek(file, kHeaderLength, SEEK_SET) != 0) {
      state.SkipWithError("the table cannot be read");
      break;
    }
    std::vector<char> block(static_cast<size_t>(kRecordLength) * 4096);
    size_t read = 0;
    while ((read = std::fread(block.data(), kRecordLength, 4096, file)) > 0) {
      for (size_t i = 0; i < read; ++i) {
        Entry entry;
        std::memcpy(entry.key, block.data() + i * kRecordLength + 1, kKeyLength);
        entry.record = static_cast<uint32_t>(entries.size() + 1);
        entries.push_back(entry);
      }
    }
    std::fclose(file);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      const int order = std::memcmp(a.key, b.key, kKeyLength);
      return order != 0 ? order < 0 : a.record < b.record;
    });
    benchmark::DoNotOptimize(entries.data());
    if (entries.size() != static_cast<size_t>(kRecords)) state.SkipWithError("records missed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Seek(benchmark::State& state) {
  open(state, true);
  std::mt19937 random(5);
  std::vector<const std::string*> wanted;
  for (int i = 0; i < kSeeks; ++i) wanted.push_back(&table().keys[random() % kRecords]);
  for (auto _ : state) {
    int found = 0;
    for (const std::string* key : wanted) found += KDSEEK(key->c_str()) != 0;
    if (found != kSeeks) state.SkipWithError("a key was not found");
  }
  state.SetItemsProcessed(state.iterations() * kSeeks);
  KDCLOSE();
}

void walk(benchmark::State& state, bool with_index) {
  open(state, with_index);
  for (auto _ : state) {
    int records = 0;
    for (KDTOP(); !KDEOF(); KDSKIP(1)) ++records;
    if (records != kRecords) state.SkipWithError("the walk missed records");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  KDCLOSE();
}

// Appends 100,000 records with random keys to a copy of the table with its index open.
void BM_AppendWithIndex(benchmark::State& state) {
  open(state, true);
  KDCLOSE();
  namespace fs = std::filesystem;
  const fs::path folder = table().folder;
  std::mt19937 random(23);
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(folder / "codes.dbf", folder / "added.dbf", fs::copy_options::overwrite_existing);
    fs::copy_file(folder / "CODES.NTX", folder / "added.ntx", fs::copy_options::overwrite_existing);
    KDSETLOCKS(state.range(0) == 1 ? -1 : 0);
    KDUSEDBF("added.dbf");
    KDUSENTX("added.ntx");
    state.ResumeTiming();
    for (int i = 0; i < kAppends; ++i) {
      KDAPPENDBLANK();
      KDREPLSTRING("CODE", key_of(random() % 1000000000u).c_str());
      KDWRITE();
    }
    KDCLOSE();  // counted: the changed pages still held reach the file here
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}

void BM_IndexOrderWalk(benchmark::State& state) { walk(state, true); }
void BM_NaturalWalk(benchmark::State& state) { walk(state, false); }

}  // namespace

BENCHMARK(BM_ReadAndSortKeysBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildIndex)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IndexOrderWalk)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendWithIndex)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NaturalWalk)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

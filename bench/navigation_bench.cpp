// Walking and appending a million-record table through the exports, shared, in both lock
// modes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_size.h"
#include "bench/bench_table.h"
#include "kordin.h"

namespace {

const int kRecords = kordin::bench::sized(1000000, 5000);
const int kAppends = kordin::bench::sized(100000, 500);

std::string bench_table() {
  static const std::string path = [] {
    const auto folder = std::filesystem::temp_directory_path();
    setenv("KORDIN_WININI", (folder / "kordin_bench.ini").c_str(), 1);
    const std::string file = (folder / "kordin_bench_walk.dbf").string();
    kordin::bench::write_bench_table(file, {{"NAME", 'C', 10}, {"BALANCE", 'N', 10, 2}},
                                     kRecords, [](int i, char* r) {
                                       char text[48];
                                       std::snprintf(text, sizeof text, "K%09d%10.2f", (i * 7919) % kRecords,
                                                     (i % 100000) / 100.0);
                                       std::memcpy(r, text, 20);
                                     });
    KDSETERRORMETHOD(1);
    return file;
  }();
  return path;
}

void walk(benchmark::State& state, int16_t lock_mode) {
  const std::string path = bench_table();
  KDSETLOCKS(lock_mode);
  const int16_t area = KDUSEDBF(path.c_str());
  // Counted across all iterations, so three full walks report 3,000,000 items.
  int64_t records = 0;
  for (auto _ : state) {
    for (KDTOP(); !KDEOF(); KDSKIP(1)) ++records;
  }
  state.SetItemsProcessed(records);
  // KDCLOSE takes no area, so the walked one is selected first.
  KDSELECTDBF(area);
  KDCLOSE();
  KDSETLOCKS(1);
}

void BM_NaturalWalkLockMode2(benchmark::State& state) { walk(state, 0); }
void BM_NaturalWalkLockMode1(benchmark::State& state) { walk(state, 1); }

void BM_Append100000(benchmark::State& state) {
  const std::string path = bench_table();
  const std::string copy = path + ".append.dbf";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    KDSETLOCKS(0);
    const int16_t area = KDUSEDBF(copy.c_str());
    state.ResumeTiming();
    for (int i = 0; i < kAppends; ++i) {
      KDAPPENDBLANK();
      KDREPLSTRING("NAME", "APPENDED");
      KDWRITE();
    }
    state.PauseTiming();
    KDSELECTDBF(area);
    KDCLOSE();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
  std::filesystem::remove(copy);
}

}  // namespace

BENCHMARK(BM_NaturalWalkLockMode2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NaturalWalkLockMode1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append100000)->Unit(benchmark::kMillisecond)->Iterations(1);

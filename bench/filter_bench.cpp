// A filter over a million generated records, compiled once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_size.h"
#include "engine/engine_state.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "bench/bench_table.h"
#include "kordin.h"

namespace {

const int kRecords = kordin::bench::sized(1000000, 5000);
constexpr int kRecordLength = 1 + 20 + 10;  // deletion flag, NAME C20, BALANCE N10.2
constexpr char kFilter[] = "UPPER(NAME) = 'SM' .AND. BALANCE > 100";

// The records: names from a short list, balances from 0 to 999.99.
std::vector<char> generate_records() {
  const char* names[] = {"Smith", "smalley", "SMYTHE", "Jones", "Brown", "Smart", "Wilson"};
  // The fixed seed repeats the same records from run to run, so times and the passed count can be
  // compared.
  std::mt19937 random(7);
  std::vector<char> records(static_cast<size_t>(kRecords) * kRecordLength);
  for (int i = 0; i < kRecords; ++i) {
    char* r = records.data() + static_cast<size_t>(i) * kRecordLength;
    std::snprintf(r, kRecordLength + 1, " %-20s%10.2f", names[random() % 7], (random() % 100000) / 100.0);
  }
  return records;
}

// The writer passes `r` already past the deletion flag, so the copy skips the flag byte of the
// image and takes the other 30 of its 31 bytes.
void write_table(const std::string& path, const std::vector<char>& records) {
  kordin::bench::write_bench_table(path, {{"NAME", 'C', 20}, {"BALANCE", 'N', 10, 2}}, kRecords,
                                   [&records](int i, char* r) {
                                     const char* record = records.data() + static_cast<size_t>(i) * kRecordLength;
                                     std::memcpy(r, record + 1, kRecordLength - 1);
                                   });
}

struct Table {
  Table() {
    const auto folder = std::filesystem::temp_directory_path();
    path = (folder / "kordin_bench_filter.dbf").string();
    // The final 1 replaces a value already in the environment.
    setenv("KORDIN_WININI", (folder / "kordin_bench.ini").c_str(), 1);
    records = generate_records();
    write_table(path, records);
    KDSETERRORMETHOD(1);
    number = KDUSEDBFEX(path.c_str());
  }
  // Runs at program exit, since the one instance is a function static; the areas are closed before
  // their file is removed.
  ~Table() {
    KDCLOSEALL();
    std::filesystem::remove(path);
  }
  std::string path;
  std::vector<char> records;
  int16_t number = 0;
};

// Built on the first call and shared by both benchmarks; that call comes before the timed loop, so
// generating and writing the records is not measured.
Table& table() {
  static Table t;
  return t;
}

// Counts the records passing the filter, compiled once; `next` makes the next record current
// and is false after the last.
template <typename Next>
void count_passing(benchmark::State& state, Next next) {
  // The evaluation benchmark copies into the current area's record buffer, so this table must be
  // selected first.
  KDSELECTDBF(table().number);
  uint8_t* block = nullptr;
  if (kordin::expr::compile_expression(kFilter, &block) < 0) return state.SkipWithError("compile");
  int64_t passed = 0;
  for (auto _ : state) {
    // Reset for each pass, so the counter reports one pass and not the sum of them all.
    passed = 0;
    for (int i = 0; next(i); ++i) {
      const char* result = kordin::expr::evaluate_expression(block);
      // A null result or a zero first byte counts as not passing.
      passed += result != nullptr && result[0] != 0;
    }
    benchmark::DoNotOptimize(passed);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["passed"] = static_cast<double>(passed);
  kordin::expr::free_expression(block);
}

// The evaluator alone: each record copied into the record buffer.
void BM_FilterEvaluation(benchmark::State& state) {
  const char* records = table().records.data();
  count_passing(state, [records](int i) {
    // `next` is also called with i == 1000000, one past the last record, and must stop there
    // before the copy.
    if (i == kRecords) return false;
    char* buffer = kordin::engine::current_work_area()->record;
    std::memcpy(buffer, records + static_cast<size_t>(i) * kRecordLength, kRecordLength);
    return true;
  });
}
BENCHMARK(BM_FilterEvaluation)->Unit(benchmark::kMillisecond);

// With natural-order navigation reading each record from the file.
void BM_FilterWithNavigation(benchmark::State& state) {
  count_passing(state, [](int i) {
    // Each pass has to go back to the top: the one before it ended at end of file.
    if (i == 0) KDTOP(); else KDSKIP(1);
    return !KDEOF();
  });
}
BENCHMARK(BM_FilterWithNavigation)->Unit(benchmark::kMillisecond);

}  // namespace

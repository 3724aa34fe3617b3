// The C side of reading a whole table into columns: the bulk read of every record (what
// kordin.Table.to_pandas asks of the library) beside its floor, the table's bytes read and split
// into records by a plain loop. Prints "floor SECONDS" and "bulk SECONDS ROWS", the best of
// three runs each. Usage: bench_bulk TABLE
#include <chrono>
#include <cstdio>
#include <fstream>

#include "kordin.h"
#include "kordin_bulk.h"
#include "platform/bench/probes.h"

namespace {

constexpr int kRuns = 3;
constexpr int32_t kBatchRows = 65536;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The header length and record length from the table's header.
bool table_shape(const char* path, int& header, int& record) {
  std::ifstream in(path, std::ios::binary);
  unsigned char bytes[12] = {};
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return false;
  header = bytes[8] | bytes[9] << 8;
  record = bytes[10] | bytes[11] << 8;
  return record > 0;
}

// Every record of the current table through the bulk read: the rows read, -1 on error.
int64_t bulk_read_all() {
  if (!KDTOP() && !KDEOF()) return -1;
  int64_t rows = 0;
  for (;;) {
    kordin_bulk_batch* batch = kordin_bulk_read(kBatchRows, KORDIN_BULK_TABLE_CODE_PAGE, 0);
    if (!batch) return -1;
    rows += batch->rows;
    const bool end = batch->at_end != 0;
    kordin_bulk_free(batch);
    if (end) return rows;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_bulk TABLE\n");
    return 2;
  }
  int header = 0, record = 0;
  if (!table_shape(argv[1], header, record)) {
    std::fprintf(stderr, "bench_bulk: cannot read the header of %s\n", argv[1]);
    return 1;
  }
  double floor = 1e9, bulk = 1e9;
  int64_t rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    kordin::bench::read_records_floor(argv[1], header, record, INT64_C(1) << 40);
    if (seconds_since(start) < floor) floor = seconds_since(start);
  }
  KDSETSTRING(1);
  KDSETERRORMETHOD(1);
  KDSETLOCKS(0);
  if (!KDUSEDBFRO(argv[1])) {
    std::fprintf(stderr, "bench_bulk: cannot open %s\n", argv[1]);
    return 1;
  }
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    rows = bulk_read_all();
    const double took = seconds_since(start);
    if (took < bulk) bulk = took;
  }
  if (rows < 0) {
    std::fprintf(stderr, "bench_bulk: the bulk read failed\n");
    return 1;
  }
  std::printf("floor %.6f\nbulk %.6f %lld\n", floor, bulk, static_cast<long long>(rows));
  return 0;
}

// The engine on a network file system, shared, as programs on several clients use a table: seeks,
// walks in natural and index order and appends on a small table in the folder given, each with
// the file system requests it makes per operation (lock calls, reads, writes, syncs, size
// questions) and the time of one lock request on that mount. On a network file system every
// request is a round trip to the server, so requests × round trip is the floor of each figure.
#include "bench/network_bench.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_table.h"
#include "kordin.h"
#include "platform/bench/probes.h"

namespace kordin::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 5000;
constexpr int kKeyLength = 10;
constexpr int kSeeks = 300;
constexpr int kAppends = 200;
constexpr double kTargetOverFloor = 2.0;

using Kind = SystemCallCounter::Kind;
constexpr Kind kKinds[] = {Kind::locks, Kind::reads, Kind::writes, Kind::syncs, Kind::sizes};
constexpr int kKindCount = 5;

std::string key_of(uint32_t value) {
  char key[kKeyLength + 1];
  std::snprintf(key, sizeof key, "K%09u", value);
  return key;
}

// Time and requests of one kind of operation, counted by kind.
class Requests {
 public:
  Requests() {
    for (int i = 0; i < kKindCount; ++i) counters_[i].emplace(kKinds[i]);
  }
  void start() {
    for (int i = 0; i < kKindCount; ++i) at_start_[i] = counters_[i]->count();
    started_ = std::chrono::steady_clock::now();
  }
  void stop(int operations) {
    elapsed_ns_ = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() -
                                                            started_).count();
    operations_ = operations;
    for (int i = 0; i < kKindCount; ++i) counted_[i] = counters_[i]->count() - at_start_[i];
  }
  bool counted() const { return counters_[0]->available(); }
  double per_operation(int kind) const { return static_cast<double>(counted_[kind]) / operations_; }
  double total_per_operation() const {
    double total = 0;
    for (int i = 0; i < kKindCount; ++i) total += per_operation(i);
    return total;
  }
  double microseconds() const { return elapsed_ns_ / 1000.0 / operations_; }

 private:
  std::optional<SystemCallCounter> counters_[kKindCount];
  int64_t at_start_[kKindCount] = {};
  int64_t counted_[kKindCount] = {};
  std::chrono::steady_clock::time_point started_;
  double elapsed_ns_ = 0;
  int operations_ = 1;
};

void print_row(const char* what, const Requests& r, double round_trip_us) {
  if (!r.counted()) {
    std::printf("%-34s %10.1f   (requests not counted here)\n", what, r.microseconds());
    return;
  }
  const double floor = r.total_per_operation() * round_trip_us;
  const double ratio = floor > 0 ? r.microseconds() / floor : 0;
  std::printf("%-34s %10.1f %6.2f %6.2f %6.2f %6.2f %6.2f %9.1f %7.2f  %s\n", what, r.microseconds(),
              r.per_operation(0), r.per_operation(1), r.per_operation(2), r.per_operation(3),
              r.per_operation(4), floor, ratio, ratio <= kTargetOverFloor ? "met" : "MISSED");
}

}  // namespace

int run_network_bench(const char* folder) {
  const fs::path dir = fs::path(folder) / "kordin_bench_network";
  std::error_code error;
  fs::create_directories(dir, error);
  const std::string table = (dir / "NETCODES.DBF").string();
  const std::string index = (dir / "NETCODES.NTX").string();
  std::mt19937 random(7);
  std::vector<std::string> keys;
  for (int i = 0; i < kRecords; ++i) keys.push_back(key_of(random() % 1000000000u));
  if (!write_bench_table(table, {{"CODE", 'C', kKeyLength}, {"AMOUNT", 'N', 8}}, kRecords,
                         [&keys](int i, char* r) {
                           std::snprintf(r, 19, "%s%8d", keys[static_cast<size_t>(i)].c_str(), i);
                         })) {
    std::fprintf(stderr, "bench_index: cannot write %s\n", table.c_str());
    return 1;
  }
  KDSETSTRING(1);
  KDSETERRORMETHOD(1);
  KDSETMETERS(0);
  KDSETLOCKS(0);
  if (KDUSEDBF(table.c_str()) == 0 || KDCREATENTX(index.c_str(), "CODE") <= 0) {
    std::fprintf(stderr, "bench_index: cannot open or index %s\n", table.c_str());
    return 1;
  }
  const double round_trip_us = lock_round_trip_ns(dir.c_str(), 200) / 1000.0;
  std::printf("\nShared on %s, %d records; one lock request there takes %.1f us.\n", folder,
              kRecords, round_trip_us);
  std::printf("%-34s %10s %6s %6s %6s %6s %6s %9s %7s\n", "requests per operation:", "us/op",
              "locks", "reads", "writes", "syncs", "sizes", "floor us", "x floor");

  for (const int mode : {2, 1}) {
    KDSETLOCKS(mode == 1 ? -1 : 0);
    const std::string suffix = mode == 1 ? ", lock mode 1" : ", lock mode 2";
    Requests seeks;
    int found = 0;
    seeks.start();
    for (int i = 0; i < kSeeks; ++i) found += KDSEEK(keys[random() % kRecords].c_str()) == -1;
    seeks.stop(kSeeks);
    print_row(("seek" + suffix).c_str(), seeks, round_trip_us);
    if (found != kSeeks) std::printf("  %d keys not found!\n", kSeeks - found);

    Requests ordered;
    int walked = 0;
    ordered.start();
    for (KDTOP(); !KDEOF(); KDSKIP(1)) ++walked;
    ordered.stop(walked);
    print_row(("index-order walk" + suffix).c_str(), ordered, round_trip_us);

    KDSELECTNTX(0);
    Requests natural;
    walked = 0;
    natural.start();
    for (KDTOP(); !KDEOF(); KDSKIP(1)) ++walked;
    natural.stop(walked);
    print_row(("natural walk" + suffix).c_str(), natural, round_trip_us);
    KDSELECTNTX(1);
    KDUNLOCK();
  }

  KDSETLOCKS(0);
  Requests appends;
  appends.start();
  for (int i = 0; i < kAppends; ++i) {
    KDAPPENDBLANK();
    KDREPLSTRING("CODE", key_of(random() % 1000000000u).c_str());
    KDWRITE();
    KDUNLOCK();  // as a program sharing the table lets the others in after each
  }
  appends.stop(kAppends);
  print_row("append and unlock, index open", appends, round_trip_us);
  KDCLOSEALL();
  fs::remove_all(dir, error);
  std::printf("Target: each figure within %.0fx its floor (requests x one lock request).\n",
              kTargetOverFloor);
  return 0;
}

}  // namespace kordin::bench

// The figures a benchmark run prints beside their floors and targets: each benchmark records
// what it measured (time and system calls per item), and the run ends with one table of every
// figure, its floor measured in the same run, its target and whether the target was met.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/bench/probes.h"

namespace kordin::bench {

// One line of the closing table.
struct Figure {
  double value = 0;       // what was measured (the best of the repetitions)
  double floor = -1;      // the same work done as plainly as possible; -1 none
  double target = -1;     // the most the figure may be; -1 none
  std::string unit;       // "ns", "calls" or "x" (a ratio)
};

inline std::map<std::string, Figure>& figures() {
  static std::map<std::string, Figure> all;
  return all;
}

// Whether the runs count system calls. Counting costs time: the kernel's tracepoint runs on
// every call (about a third of a microsecond a call here), so the run times its benchmarks in
// one pass with counting off and counts the calls in a second pass (see main()).
inline bool& counting_system_calls() {
  static bool counting = false;
  return counting;
}

// Keeps the lowest value (and floor) of a figure measured more than once. The counting pass
// records system calls only: its times, slowed by the counting, are not figures.
inline void record_figure(const std::string& name, double value, double floor, double target,
                          const std::string& unit) {
  if (counting_system_calls() && unit != "calls") return;
  auto [entry, added] = figures().try_emplace(name, Figure{value, floor, target, unit});
  if (!added && value < entry->second.value) entry->second.value = value;
  if (floor >= 0 && (entry->second.floor < 0 || floor < entry->second.floor)) entry->second.floor = floor;
}

inline const Figure* figure(const std::string& name) {
  const auto found = figures().find(name);
  return found == figures().end() ? nullptr : &found->second;
}

// A ratio of two recorded figures, recorded as a figure of its own.
inline void record_ratio(const std::string& name, const std::string& over,
                         const std::string& under, double target) {
  const Figure* a = figure(over);
  const Figure* b = figure(under);
  if (a && b && b->value > 0) record_figure(name, a->value / b->value, -1, target, "x");
}

inline void print_figures() {
  if (figures().empty()) return;
  std::printf("\n%-44s %12s %12s %10s  %s\n", "figure", "measured", "floor", "target", "");
  for (const auto& [name, f] : figures()) {
    char floor[32] = "-";
    char target[32] = "-";
    if (f.floor >= 0) std::snprintf(floor, sizeof floor, "%.2f", f.floor);
    if (f.target >= 0) std::snprintf(target, sizeof target, "<= %.2f", f.target);
    // Judged as printed: 2.0003 calls a seek (a run's few extra calls) meets "at most 2".
    const bool met = std::round(f.value * 1000) <= std::round(f.target * 1000);
    const char* verdict = f.target < 0 ? "" : met ? "met" : "MISSED";
    std::printf("%-44s %12.3f %12s %10s  %s %s\n", name.c_str(), f.value, floor, target,
                f.unit.c_str(), verdict);
  }
}

// With KORDIN_BENCH_SAVE set, the figures go to that file, a line each (the value, a tab, the
// name); with KORDIN_BENCH_BEFORE naming such a file from an earlier run (an earlier build, say),
// each figure both runs have is printed beside its value then and the ratio now / then.
inline void save_and_compare_figures() {
  if (const char* path = std::getenv("KORDIN_BENCH_SAVE")) {
    std::ofstream out(path);
    for (const auto& [name, f] : figures()) out << f.value << '\t' << name << '\n';
  }
  const char* before_path = std::getenv("KORDIN_BENCH_BEFORE");
  if (before_path == nullptr) return;
  std::ifstream in(before_path);
  std::map<std::string, double> before;
  double value = 0;
  std::string name;
  while (in >> value && in.get() == '\t' && std::getline(in, name)) before[name] = value;
  std::printf("\n%-52s %12s %12s %10s\n", "figure (before: KORDIN_BENCH_BEFORE)", "before", "now",
              "now/before");
  for (const auto& [figure_name, f] : figures()) {
    const auto then = before.find(figure_name);
    if (then == before.end() || then->second <= 0) continue;
    std::printf("%-52s %12.3f %12.3f %10.2f\n", figure_name.c_str(), then->second, f.value,
                f.value / then->second);
  }
}

// Times the loop body of a benchmark by hand (the figures table needs the time per item of the
// timed part only) and, in the counting pass, counts its system calls.
class Measure {
 public:
  Measure() {
    if (counting_system_calls()) counter_.emplace();
  }
  void start() {
    calls_at_start_ = counter_ ? counter_->count() : -1;
    started_ = std::chrono::steady_clock::now();
  }
  void stop() {
    elapsed_ += std::chrono::steady_clock::now() - started_;
    if (calls_at_start_ >= 0) calls_ += counter_->count() - calls_at_start_;
  }
  double nanoseconds_per(int64_t items) const {
    return std::chrono::duration<double, std::nano>(elapsed_).count() / static_cast<double>(items);
  }
  // -1 when the system calls are not counted (the timing pass) or cannot be counted here.
  double calls_per(int64_t items) const {
    return counter_ && counter_->available() ? static_cast<double>(calls_) / static_cast<double>(items)
                                             : -1;
  }

 private:
  std::optional<SystemCallCounter> counter_;
  std::chrono::steady_clock::duration elapsed_{};
  std::chrono::steady_clock::time_point started_;
  int64_t calls_at_start_ = -1;
  int64_t calls_ = 0;
};

}  // namespace kordin::bench

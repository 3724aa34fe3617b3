// How much work a benchmark does: its full size, or a tiny one under KORDIN_BENCH_SMOKE=1, the
// suite's smoke run, which checks only that every benchmark still runs to its end and prints
// its figures (they mean nothing at that size).
#pragma once

#include <cstdlib>
#include <string>

namespace kordin::bench {

inline bool smoke_run() {
  const char* smoke = std::getenv("KORDIN_BENCH_SMOKE");
  return smoke != nullptr && std::string(smoke) == "1";
}

inline int sized(int full, int smoke) { return smoke_run() ? smoke : full; }

}  // namespace kordin::bench

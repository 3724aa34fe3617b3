// bench_index --folder DIR: the engine on a network file system (a mounted volume), shared.
#pragma once

namespace kordin::bench {

// Runs the network benchmarks on a table made in `folder` and prints their table; the exit code.
int run_network_bench(const char* folder);

}  // namespace kordin::bench

#include "index/build_threads.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

namespace kordin::index {

namespace {

constexpr long kMostThreads = 64;

}  // namespace

int build_thread_count() {
  if (const char* named = std::getenv("KORDIN_BUILD_THREADS")) {
    char* end = nullptr;
    const long wanted = std::strtol(named, &end, 10);
    if (end != named && *end == '\0' && wanted >= 1) {
      return static_cast<int>(std::min(wanted, kMostThreads));
    }
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min<long>(cores, kMostThreads));
}

void run_on_threads(int count, const std::function<void(int)>& work) {
  std::vector<std::thread> started;
  std::vector<int> left;
  for (int part = 1; part < count; ++part) {
    try {
      started.emplace_back(work, part);
    } catch (const std::system_error&) {
      left.push_back(part);
    }
  }
  if (count > 0) work(0);
  for (const int part : left) work(part);
  for (std::thread& thread : started) thread.join();
}

}  // namespace kordin::index

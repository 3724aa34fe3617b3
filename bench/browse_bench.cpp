// A popup browse over a million records opened shared with an index, headless: the time to
// drag the thumb to a position (the position estimate, which counts no records) and to page
// down, each until the window is repainted. Prints the median, the 95th percentile and the
// slowest of each, beside a floor: reading as many records as the window shows, in index
// order from a random record, with nothing drawn.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_size.h"
#include "bench/bench_table.h"
#include "kordin.h"

namespace {

const int kRecords = kordin::bench::sized(1000000, 5000);
constexpr int kKeyLength = 10;
const int kRepeats = kordin::bench::sized(200, 5);
constexpr WPARAM kThumbPosition = 4;
constexpr WPARAM kPageDown = 3;

using Clock = std::chrono::steady_clock;

std::vector<double> g_thumb, g_page, g_floor;

double milliseconds_of(const std::function<void()>& step) {
  const Clock::time_point start = Clock::now();
  step();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The rows the window shows: its client height from the first row down, a row a character
// high (the browse's font is the system font).
int rows_shown(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  TEXTMETRIC metrics;
  GetTextMetrics(dc, &metrics);
  ReleaseDC(window, dc);
  const int first = metrics.tmHeight * 18 / 10;
  return (client.bottom - first) / metrics.tmHeight + 1;
}

// Reading the rows alone: the cost no repaint can go below.
void read_rows(int32_t first, int rows) {
  char record[64];
  KDGO(first);
  for (int row = 0; row < rows && !KDEOF(); ++row) {
    KDRECORD(record);
    KDSKIP(1);
  }
}

// Runs while the browse waits: the timed moves, then the close.
void measure() {
  const HWND window = GetActiveWindow();
  if (window == 0) return;
  SetDesktopIdleProc(nullptr);
  std::mt19937 random(5);
  const int rows = rows_shown(window);
  for (int i = 0; i < kRepeats; ++i) {
    const LPARAM position = static_cast<LPARAM>(1 + random() % 4998);
    g_thumb.push_back(milliseconds_of([&] {
      SendMessage(window, WM_VSCROLL, kThumbPosition, position);
      UpdateWindow(window);
    }));
    g_page.push_back(milliseconds_of([&] {
      SendMessage(window, WM_VSCROLL, kPageDown, 0);
      UpdateWindow(window);
    }));
    const int32_t first = static_cast<int32_t>(1 + random() % kRecords);
    const int32_t shown = KDRECNO();
    g_floor.push_back(milliseconds_of([&] { read_rows(first, rows); }));
    KDGO(shown);
  }
  PostMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void report(const char* what, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  if (times.empty()) return;
  std::printf("%-28s median %.3f ms, 95th percentile %.3f ms, slowest %.3f ms (%zu runs)\n", what,
              times[times.size() / 2], times[times.size() * 95 / 100], times.back(), times.size());
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kordin-browse-bench";
  std::filesystem::create_directories(folder);
  const std::string table = (folder / "names.dbf").string();
  std::mt19937 random(3);
  kordin::bench::write_bench_table(table, {{"NAME", 'C', kKeyLength}, {"AMOUNT", 'N', 8}}, kRecords,
                                   [&](int i, char* record) {
                                     for (int c = 0; c < kKeyLength; ++c) {
                                       record[c] = static_cast<char>('A' + random() % 26);
                                     }
                                     std::snprintf(record + kKeyLength, 9, "%8d", i % 99991);
                                   });
  KDSETERRORMETHOD(1);
  KDSETMETERS(0);
  const int16_t area = KDUSEDBF(table.c_str());
  if (area == 0 || KDCREATENTX((folder / "names.ntx").string().c_str(), "NAME") == 0) {
    std::fprintf(stderr, "bench_browse: cannot make the table and its index\n");
    return 1;
  }
  SetDesktopIdleProc(measure);
  int32_t result = 0;
  KDBROWSE(0, area, 1, 0, 1, 1, 0, "A million names", &result);
  report("thumb drag to a position", g_thumb);
  report("page down", g_page);
  report("floor: the rows read alone", g_floor);
  KDCLOSEALL();
  std::filesystem::remove_all(folder);
  return g_thumb.empty() ? 1 : 0;
}

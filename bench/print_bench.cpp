// Printing many pages: full pages of text through a printer context into a PDF, with the
// resident memory after each thousand pages (the document is streamed, so it stays flat) and
// the pages per second beside the floor: the same pages drawn on a memory bitmap. Then a
// table of 100,000 records printed by its browse window's Print command, with the resident
// memory before and after and the peak meanwhile.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_table.h"
#include "kordin.h"
#include "kordin_win.h"

namespace {

long resident_kb() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE) / 1024;
}

void draw_page(HDC dc, int page, int lines, int line_height) {
  char text[120];
  for (int i = 0; i < lines; ++i) {
    const int n = std::snprintf(text, sizeof text, "Page %6d line %3d  CUSTOMER NAME %08d  1234567.89  19931231",
                                page, i, page * 100 + i);
    TextOut(dc, 0, i * line_height, text, n);
  }
}

long peak_resident_kb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  long kb = 0;
  char line[256];
  while (f && std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  if (f) std::fclose(f);
  return kb;
}

int g_browse_idle = 0;
void print_then_close() {
  const HWND browse = GetActiveWindow();
  if (!browse) return;
  if (g_browse_idle++ == 0) {
    PostMessage(browse, WM_COMMAND, 223, 0);  // the browse's Print command
  } else {
    PostMessage(browse, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

// The browse's own printout of a generated table: NAME C20, CITY C15, AMOUNT N10.2, DATE D.
void print_table(const std::string& folder, int records) {
  const std::string table = folder + "/kordin_print_bench.dbf";
  const std::string pdf = folder + "/kordin_print_table.pdf";
  kordin::bench::write_bench_table(table, {{"NAME", 'C', 20}, {"CITY", 'C', 15}, {"AMOUNT", 'N', 10, 2}, {"DATE", 'D', 8}},
                                   records, [](int i, char* r) {
                                     char text[64];
                                     std::snprintf(text, sizeof text, "CUSTOMER %-11dCITY %-10d%10.2f%08d", i,
                                                   i % 977, (i % 100000) / 100.0, 19930101 + i % 28);
                                     std::memcpy(r, text, 53);
                                   });
  WriteProfileString("devices", "PDF Printer", "KDPDF,FILE:");
  WriteProfileString("windows", "device", ("PDF Printer,KDPDF," + pdf).c_str());
  const int16_t area = KDUSEDBF(table.c_str());
  if (!area) return;
  HDC dc = CreateDC("KDPDF", "PDF Printer", "FILE:", nullptr);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const int rows = GetDeviceCaps(dc, VERTRES) / (tm.tmHeight + tm.tmExternalLeading) - 3;
  DeleteDC(dc);
  const int pages = (records + rows - 1) / rows;
  const long before = resident_kb();
  SetDesktopIdleProc(print_then_close);
  int32_t result = 0;
  const auto start = std::chrono::steady_clock::now();
  KDBROWSE(0, area, 0, 0, 1, 1, 0, "Customers", &result);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  SetDesktopIdleProc(nullptr);
  KDCLOSEALL();
  FILE* f = std::fopen(pdf.c_str(), "rb");
  long bytes = 0;
  if (f) {
    std::fseek(f, 0, SEEK_END);
    bytes = std::ftell(f);
    std::fclose(f);
  }
  std::printf("%d records on %d pages printed by the browse: %.0f pages/s (%ld KB of PDF); resident %ld KB "
              "before, %ld KB after, peak %ld KB\n",
              records, pages, pages / seconds, bytes / 1024, before, resident_kb(), peak_resident_kb());
  std::remove(pdf.c_str());
  std::remove(table.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 5000;
  const std::string pdf = std::string(argc > 2 ? argv[2] : "/tmp") + "/kordin_print_bench.pdf";
  HDC dc = CreateDC("KDPDF", "PDF Printer", pdf.c_str(), nullptr);
  if (!dc) return 1;
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  const int line_height = tm.tmHeight + tm.tmExternalLeading;
  const int lines = GetDeviceCaps(dc, VERTRES) / line_height;
  Escape(dc, STARTDOC, 12, "Kordin Print", nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::printf("pages  resident KB\n");
  for (int p = 1; p <= pages; ++p) {
    draw_page(dc, p, lines, line_height);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    if (p % 1000 == 0 || p == 1) std::printf("%5d  %ld\n", p, resident_kb());
  }
  Escape(dc, ENDDOC, 0, nullptr, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  DeleteDC(dc);

  // The floor: the same pages on a memory bitmap of the printable area, no document.
  HDC screen = GetDC(0);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2400, 3150);
  SelectObject(memory, bitmap);
  HFONT font = CreateFont(-50, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN, "Courier New");
  SelectObject(memory, font);
  const int floor_pages = pages < 500 ? pages : 500;
  const auto floor_start = std::chrono::steady_clock::now();
  for (int p = 1; p <= floor_pages; ++p) draw_page(memory, p, lines, line_height);
  const double floor_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - floor_start).count();
  std::printf("%d pages of %d lines to PDF: %.0f pages/s (floor, drawn on a bitmap: %.0f pages/s); %ld KB resident\n",
              pages, lines, pages / seconds, floor_pages / floor_seconds, resident_kb());
  std::remove(pdf.c_str());
  print_table(argc > 2 ? argv[2] : "/tmp", argc > 3 ? std::atoi(argv[3]) : 100000);
  return 0;
}

// Printing many pages: full pages of text through a printer context into a PDF, with the
// resident memory after each thousand pages (the document is streamed, so it stays flat) and
// the pages per second beside the floor: the same pages drawn on a memory bitmap.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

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
  return 0;
}

// kordin print: a table printed the way its browse window prints it (the browse's own Print
// command, run on a browse nobody sees), to the default printer, with a progress line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command.h"
#include "kordin.h"
#include "kordin_win.h"
#include "kordin_window_text.h"
#include "session.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {

constexpr int kBrowsePrintCommand = 223;
constexpr UINT kProgressTimer = 1;

int g_idle_calls = 0;
int32_t g_records = 0;
bool g_progress_shown = false;

// The first time the browse waits it is asked to print; the next time it is closed.
void print_and_close() {
  const HWND browse = GetActiveWindow();
  if (!browse) return;
  if (g_idle_calls++ == 0) {
    PostMessage(browse, WM_COMMAND, kBrowsePrintCommand, 0);
  } else {
    PostMessage(browse, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

// The print job keeps messages flowing between pages, so the host's timer reports how far the
// printout has come: the record it has reached.
LRESULT host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && g_idle_calls == 1) {
    std::printf("\rprinting: record %d of %d", KDRECNO(), g_records);
    std::fflush(stdout);
    g_progress_shown = true;
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

}  // namespace

int run_print(const Invocation& invocation) {
  // The browse that prints is never shown.
  setenv("KORDIN_DISPLAY", "headless", 1);
  const std::string& file = invocation.at(0);
  TableFacts facts;
  if (!open_table_with_facts(file, invocation.value("encoding"), false, facts)) return 1;
  const int16_t area = KDDBFCURRENT();
  // The printout reads the text as list does, with dates in full and memo texts.
  KDXWINDOWTEXT(facts.page ? facts.page->number : 0, KDX_MEMO_TEXT | KDX_FULL_YEARS);
  int16_t index = 0;
  if (invocation.has("index") && (index = KDUSENTX(invocation.value("index").c_str())) == 0) {
    if (!print_engine_error()) std::fprintf(stderr, "kordin: cannot open %s\n", invocation.value("index").c_str());
    KDCLOSEALL();
    return 1;
  }
  const std::string device = text_of(KDPRINTERDEFAULT());
  g_records = KDNUMRECS();
  g_idle_calls = 0;
  g_progress_shown = false;
  std::printf("printing %s on %s\n", file.c_str(), device.c_str());

  WNDCLASS wc{};
  wc.lpfnWndProc = host_procedure;
  wc.lpszClassName = "KordinPrintHost";
  RegisterClass(&wc);
  const HWND host = CreateWindow("KordinPrintHost", "kordin print", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, 0, 0, 0,
                                 nullptr);
  SetTimer(host, kProgressTimer, 100, nullptr);
  SetDesktopIdleProc(print_and_close);
  int32_t result = 0;
  const std::string title = std::filesystem::path(file).stem().string();
  KDBROWSE(host, area, index, 0, 1, 1, 0, title.c_str(), &result);
  SetDesktopIdleProc(nullptr);
  KillTimer(host, kProgressTimer);
  DestroyWindow(host);
  KDCLOSEALL();
  if (g_progress_shown) std::printf("\n");  // the progress line stays, with its last figure
  if (print_engine_error()) return 1;
  char where[4096];
  switch (GetLastPrintDestination(where, sizeof where)) {
    case PRINT_TO_FILE: std::printf("printed %d records to %s\n", g_records, where); return 0;
    case PRINT_TO_SPOOLER:
      std::printf("printed %d records to the print queue %s\n", g_records, *where ? where : "(the default)");
      return 0;
    default: std::fprintf(stderr, "kordin: nothing was printed (printer %s)\n", device.c_str()); return 1;
  }
}

}  // namespace kordin_tool

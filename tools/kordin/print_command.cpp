// kordin print: a table printed the way its browse window prints it (the browse's own Print
// command, run on a browse nobody sees), to the default printer, with a progress line.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command.h"
#include "kordin.h"
#include "kordin_win.h"
#include "session.h"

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

// Where the default printer puts its document: the port when it names a file, else the spool
// folder (KORDIN_SPOOL, else $XDG_DATA_HOME/kordin/spool, else ~/.local/share/kordin/spool).
std::filesystem::path output_folder_or_file(const std::string& device) {
  const size_t last = device.rfind(',');
  const std::string port = last == std::string::npos ? "" : device.substr(last + 1);
  if (port.find('/') != std::string::npos) return port;
  if (const char* s = std::getenv("KORDIN_SPOOL"); s && *s) return s;
  if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d) return std::filesystem::path(d) / "kordin/spool";
  return std::filesystem::path(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") / ".local/share/kordin/spool";
}

// The newest PDF document in `where` written since `since` (or `where` itself, a file).
std::string written_document(const std::filesystem::path& where, std::filesystem::file_time_type since) {
  std::error_code ignored;
  if (!std::filesystem::is_directory(where, ignored)) {
    return std::filesystem::exists(where, ignored) && std::filesystem::last_write_time(where, ignored) >= since
               ? where.string()
               : "";
  }
  std::string newest;
  std::filesystem::file_time_type newest_time = since;
  for (const auto& entry : std::filesystem::directory_iterator(where, ignored)) {
    if (entry.path().extension() != ".pdf") continue;
    const auto t = entry.last_write_time(ignored);
    if (t >= newest_time) {
      newest_time = t;
      newest = entry.path().string();
    }
  }
  return newest;
}

}  // namespace

int run_print(const Invocation& invocation) {
  // The browse that prints is never shown.
  setenv("KORDIN_DISPLAY", "headless", 1);
  const std::string& file = invocation.at(0);
  const int16_t area = open_table(file, false);
  if (!area) return 1;
  int16_t index = 0;
  if (invocation.has("index") && (index = KDUSENTX(invocation.value("index").c_str())) == 0) {
    if (!print_engine_error()) std::fprintf(stderr, "kordin: cannot open %s\n", invocation.value("index").c_str());
    KDCLOSEALL();
    return 1;
  }
  const std::string device = text_of(KDPRINTERDEFAULT());
  const std::filesystem::path where = output_folder_or_file(device);
  const auto started = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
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
  const std::string document = written_document(where, started);
  if (document.empty()) {
    std::fprintf(stderr, "kordin: nothing was printed (printer %s)\n", device.c_str());
    return 1;
  }
  std::printf("printed %d records to %s\n", g_records, document.c_str());
  return 0;
}

}  // namespace kordin_tool

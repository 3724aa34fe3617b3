// kordin browse: a table in a popup browse over a host window. On a screen a person scrolls,
// picks and closes it; without one the first page is pictured as a PNG file.
#include <cstdio>
#include <filesystem>
#include <string>

#include "command.h"
#include "demo.h"
#include "kordin.h"
#include "kordin_win.h"
#include "session.h"

namespace kordin_tool {

namespace {

std::string g_picture;

// Headless: the first time the browse waits, its picture is taken and it is closed.
void picture_and_close() {
  const HWND shown = GetActiveWindow();
  if (!shown) return;
  if (!g_picture.empty()) {
    if (SaveDesktopImage(g_picture.c_str())) {
      std::printf("picture of the first page: %s\n", g_picture.c_str());
    } else {
      std::fprintf(stderr, "kordin: cannot write %s\n", g_picture.c_str());
    }
    g_picture.clear();
  }
  PostMessage(shown, WM_SYSCOMMAND, SC_CLOSE, 0);
}

HWND make_host_window(const std::string& caption) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "KordinBrowseHost";
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  RegisterClass(&wc);
  const HWND host = CreateWindow("KordinBrowseHost", caption.c_str(), WS_OVERLAPPEDWINDOW, 40, 30,
                                 900, 640, 0, 0, 0, nullptr);
  ShowWindow(host, SW_SHOW);
  UpdateWindow(host);
  return host;
}

void print_result(int32_t result) {
  if (result > 0) {
    std::printf("picked record %d\n", result);
  } else if (result == -1) {
    std::printf("closed without a pick\n");
  } else if (result == -2 || result == -3 || result == -4) {
    const char* what = result == -2 ? "update" : result == -3 ? "add" : "delete";
    std::printf("asked to %s record %d\n", what, KDRECNO());
  } else if (result <= -100) {
    std::printf("user menu item %d on record %d\n", -result - 100, KDRECNO());
  } else {
    std::printf("the browse was not opened\n");
  }
}

// The browse over a host window; headless, the first page is pictured at `picture` and the
// browse closed.
int32_t browse_over_host(int16_t area, int16_t index, const std::string& title,
                         const std::string& host_caption, const std::string& picture,
                         int16_t edit_mode = 0) {
  const bool headless = IsDesktopHeadless() != 0;
  if (headless) {
    g_picture = picture;
    SetDesktopIdleProc(picture_and_close);
  }
  const HWND host = make_host_window(host_caption);
  int32_t result = -1;
  KDBROWSE(host, area, index, edit_mode, 1, 1, 0, title.c_str(), &result);
  if (headless) SetDesktopIdleProc(nullptr);
  DestroyWindow(host);
  return result;
}

}  // namespace

void show_browse(const std::filesystem::path& folder, const std::string& table) {
  heading("A browse window on the customers");
  const int16_t area = KDUSEDBF(table.c_str());
  if (IsDesktopHeadless() == 0) std::printf("Pick a customer with Enter or a double click.\n");
  const int32_t result = browse_over_host(area, 0, "Customers", "kordin demo",
                                          (folder / "browse.png").string());
  print_result(result);
}

int run_browse(const Invocation& invocation) {
  const std::string& file = invocation.at(0);
  // Only an editing browse writes to the table.
  const int16_t area = open_table(file, invocation.has("edit"));
  if (!area) return 1;
  int16_t index = 0;
  if (invocation.has("index") && (index = KDUSENTX(invocation.value("index").c_str())) == 0) {
    if (!print_engine_error()) std::fprintf(stderr, "kordin: cannot open %s\n", invocation.value("index").c_str());
    KDCLOSEALL();
    return 1;
  }
  if (invocation.has("filter") && KDFILTER(invocation.value("filter").c_str()) == 0) {
    print_engine_error();
    KDCLOSEALL();
    return 1;
  }
  const std::string name = std::filesystem::path(file).stem().string();
  const std::string title = invocation.has("title") ? invocation.value("title") : name;
  const std::string picture = (std::filesystem::current_path() / (name + "-browse.png")).string();
  const int32_t result =
      browse_over_host(area, index, title, "kordin browse " + file, picture, invocation.has("edit") ? 1 : 0);
  print_result(result);
  KDCLOSEALL();
  return print_engine_error() || result == -5 ? 1 : 0;
}

}  // namespace kordin_tool

// kordin browse: a table in a popup browse over a host window. On a screen a person scrolls,
// picks, edits and closes it; without one the first page is pictured as a PNG file.
//
// The tool is the browse's host and does what the Edit menu asks of one: the browse ends with
// Update, Add or Delete on the current row, and with --edit the tool edits that record in the
// field edit (Update), appends a record and edits it (Add), or marks it deleted (Delete), then
// opens the browse again on that record (after Delete on its neighbour: a browse never shows
// deleted records). Without --edit the three items are greyed. While the window is up errors
// show in message boxes over it (a filter that does not compile, an entry the field edit
// refuses), not on stderr afterwards.
#include <cstdio>
#include <filesystem>
#include <string>

#include "code_pages.h"
#include "command.h"
#include "demo.h"
#include "kordin.h"
#include "kordin_win.h"
#include "kordin_window_text.h"
#include "session.h"
#include "table_facts.h"

namespace kordin_tool {

namespace {

// The browse's results for its Edit menu, and the menu's commands.
constexpr int32_t kClosed = -1, kUpdate = -2, kAdd = -3, kDelete = -4, kNotOpened = -5;
constexpr UINT kEditCommands[] = {201, 202, 203};

// What the next browse window is to be given when it first waits for input.
struct Opening {
  bool grey_edit_menu = false;
  bool begin_field_edit = false;
  std::string picture;  // headless: where its picture goes
};
Opening g_opening;

bool is_browse_window(HWND window) {
  char name[32] = {};
  return window && GetClassName(window, name, sizeof name) > 0 && std::string(name) == "BrowseWindow";
}

// The first time the browse waits: its Edit menu greyed or a field edit begun on its current
// row (a double click at the left edge edits the first column), then, headless, its picture
// taken and the window closed. On a screen the procedure then steps aside for the person.
void prepare_browse() {
  const HWND shown = GetActiveWindow();
  const bool headless = IsDesktopHeadless() != 0;
  if (is_browse_window(shown)) {
    if (g_opening.grey_edit_menu && GetMenu(shown)) {
      for (const UINT command : kEditCommands) EnableMenuItem(GetMenu(shown), command, MF_BYCOMMAND | MF_GRAYED);
      DrawMenuBar(shown);
      g_opening.grey_edit_menu = false;
    }
    if (g_opening.begin_field_edit) {
      g_opening.begin_field_edit = false;
      PostMessage(shown, WM_LBUTTONDBLCLK, 0, MAKELPARAM(0, 0));
      return;  // the picture shows the edit once it is up
    }
  }
  if (!headless) {
    SetDesktopIdleProc(nullptr);
    return;
  }
  if (!shown) return;
  if (!g_opening.picture.empty()) {
    if (SaveDesktopImage(g_opening.picture.c_str())) {
      std::printf("picture of the first page: %s\n", g_opening.picture.c_str());
    } else {
      std::fprintf(stderr, "kordin: cannot write %s\n", g_opening.picture.c_str());
    }
    g_opening.picture.clear();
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
  } else if (result == kClosed) {
    std::printf("closed without a pick\n");
  } else if (result <= -100) {
    std::printf("user menu item %d on record %d\n", -result - 100, KDRECNO());
  } else if (result == kAdd) {
    std::printf("the table is empty (kordin browse --edit adds records)\n");
  } else if (result == kUpdate || result == kDelete) {
    std::printf("record %d is not changed (kordin browse --edit changes records)\n", KDRECNO());
  } else {
    std::printf("the browse was not opened\n");
  }
}

// One browse window over a host window, opened on `start` (0: the first record).
struct BrowseRun {
  int16_t area = 0, index = 0;
  std::string title, host_caption, picture;
  int16_t edit_mode = 0;
};

int32_t browse_once(const BrowseRun& run, int32_t start, const Opening& opening) {
  g_opening = opening;
  if (IsDesktopHeadless() == 0) g_opening.picture.clear();
  SetDesktopIdleProc(prepare_browse);
  const HWND host = make_host_window(run.host_caption);
  int32_t result = kClosed;
  KDBROWSE(host, run.area, run.index, run.edit_mode, 1, 1, start, run.title.c_str(), &result);
  SetDesktopIdleProc(nullptr);
  DestroyWindow(host);
  return result;
}

// The record the browse opens on after the current one was deleted: the next one not deleted in
// the browse's order, else the one before; 0 (the first record) when none is left.
int32_t neighbour_of_deleted() {
  const int32_t deleted = KDRECNO();
  for (KDSKIP(1); !KDEOF() && KDDELETED(); KDSKIP(1)) {
  }
  if (!KDEOF()) return KDRECNO();
  KDGO(deleted);
  for (KDSKIP(-1); !KDBOF() && KDDELETED(); KDSKIP(-1)) {
  }
  return KDBOF() ? 0 : KDRECNO();
}

// Browses until the window is closed or a record picked, doing the Edit menu's commands in
// between when editing is allowed. The last result.
int32_t browse_and_edit(const BrowseRun& run, bool editing) {
  Opening opening;
  opening.grey_edit_menu = !editing;
  opening.picture = run.picture;
  int32_t start = 0;
  for (;;) {
    const int32_t result = browse_once(run, start, opening);
    if (!editing || (result != kUpdate && result != kAdd && result != kDelete)) return result;
    opening.picture.clear();
    opening.begin_field_edit = result != kDelete;
    if (result == kAdd && (!KDAPPENDBLANK() || !KDWRITE())) return result;
    if (result == kDelete && !KDDELETEREC()) return result;
    start = result == kDelete ? neighbour_of_deleted() : KDRECNO();
  }
}

}  // namespace

void show_browse(const std::filesystem::path& folder, const std::string& table) {
  heading("A browse window on the customers");
  BrowseRun run;
  run.area = KDUSEDBF(table.c_str());
  run.title = "Customers";
  run.host_caption = "kordin demo";
  run.picture = (folder / "browse.png").string();
  if (IsDesktopHeadless() == 0) std::printf("Pick a customer with Enter or a double click.\n");
  print_result(browse_once(run, 0, Opening{true, false, run.picture}));
}

int run_browse(const Invocation& invocation) {
  const std::string& file = invocation.at(0);
  const bool editing = invocation.has("edit");
  TableFacts facts;
  // Only an editing browse writes to the table.
  if (!open_table_with_facts(file, invocation.value("encoding"), editing, facts)) return 1;
  BrowseRun run;
  run.area = KDDBFCURRENT();
  if (invocation.has("index") && (run.index = KDUSENTX(invocation.value("index").c_str())) == 0) {
    if (!print_engine_error()) std::fprintf(stderr, "kordin: cannot open %s\n", invocation.value("index").c_str());
    KDCLOSEALL();
    return 1;
  }
  if (invocation.has("filter") && KDFILTER(encode(invocation.value("filter"), facts.page).c_str()) == 0) {
    print_engine_error();
    KDCLOSEALL();
    return 1;
  }
  KDXWINDOWTEXT(facts.page ? facts.page->number : 0, KDX_MEMO_TEXT | KDX_FULL_YEARS);
  const std::string name = std::filesystem::path(file).stem().string();
  run.title = invocation.has("title") ? invocation.value("title") : name;
  run.host_caption = "kordin browse " + file;
  run.picture = (std::filesystem::current_path() / (name + "-browse.png")).string();
  run.edit_mode = editing ? 1 : 0;
  KDSETERRORMETHOD(0);
  const int32_t result = browse_and_edit(run, editing);
  KDSETERRORMETHOD(1);
  print_result(result);
  KDCLOSEALL();
  return print_engine_error() || result == kNotOpened ? 1 : 0;
}

}  // namespace kordin_tool

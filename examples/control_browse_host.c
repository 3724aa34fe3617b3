/* A host form with a control browse, written as a Visual Basic form uses the library: a form
 * window holds a child window (the grid) and an edit window (the memo box). KDCTLBROWSE turns
 * the grid into a browse of a customer table; the memo box shows the NOTES memo of the record
 * under the bar; the grid's own window procedure hears of every bar move as a key-down with
 * key code 4 and asks the browse which record it is on.
 *
 * Usage: control_browse_host FOLDER [--snapshot FILE.png]
 * The table is made in FOLDER, which must exist. On a screen the form stays up until Escape
 * closes it; headless
 * (KORDIN_DISPLAY=headless) a script presses Down twice, searches for "smith", seeks "W" and
 * releases the grid, and the program checks what it heard. */
#include <stdio.h>
#include <string.h>

#include "kordin.h"
#include "kordin_win.h"

enum { kGridId = 10, kMemoId = 11, kBarMoved = 4 };

static HWND form, grid, memo;
static int moves = 0;
static long last_record = 0;
static const char *snapshot = NULL;

/* The grid's own procedure: what a Visual Basic control's KeyDown event would see. */
static LRESULT grid_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN && wparam == kBarMoved) {
    char text[80];
    ++moves;
    last_record = (long)KDCTLBROWSEMSG(window, 3, 0);
    GetWindowText(memo, text, sizeof text);
    printf("bar on record %ld, memo \"%s\"\n", last_record, text);
    return 0;
  }
  if (message == WM_CHAR && wparam == 27) { /* Escape closes the form */
    if (snapshot != NULL) SaveDesktopImage(snapshot);
    DestroyWindow(form);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

static LRESULT form_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

static int make_table(const char *folder) {
  static const char *const rows[][3] = {
      {"ADAMS", "Leeds", "Pays on the first of the month."},
      {"BROWN", "York", ""},
      {"JONES", "Bath", "Prefers letters to telephone calls."},
      {"SMITH", "Hull", "Orders every spring."},
      {"WALKER", "Ely", "New this year."},
  };
  char path[512];
  int i;
  snprintf(path, sizeof path, "%s/customer.dbf", folder);
  if (KDCREATEDBF(path, 3, "NAME      C01500CITY      C01200NOTES     M01000") != -1) return 0;
  if (KDUSEDBF(path) != 1) return 0;
  for (i = 0; i < 5; ++i) {
    KDAPPENDBLANK();
    KDREPLSTRING("NAME", rows[i][0]);
    KDREPLSTRING("CITY", rows[i][1]);
    if (rows[i][2][0] != '\0' && KDREPLMEMO("NOTES", rows[i][2]) != -1) return 0;
    KDWRITE();
  }
  snprintf(path, sizeof path, "%s/customer.ntx", folder);
  return KDCREATENTX(path, "NAME") >= 0;
}

static void make_form(void) {
  WNDCLASS wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = form_proc;
  wc.lpszClassName = "HostForm";
  wc.hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
  RegisterClass(&wc);
  wc.lpfnWndProc = grid_proc;
  wc.lpszClassName = "HostGrid";
  wc.style = CS_DBLCLKS;
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  RegisterClass(&wc);
  form = CreateWindow("HostForm", "kordin host form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 720, 320,
                      0, 0, 0, NULL);
  grid = CreateWindow("HostGrid", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 420, 260, form,
                      (HMENU)kGridId, 0, NULL);
  memo = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE, 440, 10, 260, 260, form,
                      (HMENU)kMemoId, 0, NULL);
}

/* The headless script: one step each time the message loop would wait. */
static void script(void) {
  static int step = 0;
  switch (step++) {
    case 0:
    case 1: PostMessage(grid, WM_KEYDOWN, VK_DOWN, 0); break;
    case 2: KDCTLBROWSEMSG(grid, 8, (intptr_t) "smith"); break;
    case 3: KDCTLBROWSEMSG(grid, 10, (intptr_t) "W"); break;
    case 4:
      if (snapshot != NULL) SaveDesktopImage(snapshot);
      KDCTLBROWSEMSG(grid, 11, 0);
      DestroyWindow(form);
      break;
    default: break;
  }
}

int main(int argc, char **argv) {
  MSG message;
  int i;
  if (argc < 2) {
    fprintf(stderr, "usage: control_browse_host FOLDER [--snapshot FILE.png]\n");
    return 2;
  }
  for (i = 2; i + 1 < argc; ++i) {
    if (strcmp(argv[i], "--snapshot") == 0) snapshot = argv[i + 1];
  }
  KDINIT();
  KDSETSTRING(1);
  KDSETERRORMETHOD(1);
  if (!make_table(argv[1])) {
    fprintf(stderr, "control_browse_host: the table could not be made\n");
    return 1;
  }
  make_form();
  if (KDCTLBROWSE(grid, 1, 1, 1, 0, memo, "NOTES") != -1) {
    fprintf(stderr, "control_browse_host: KDCTLBROWSE refused the grid\n");
    return 1;
  }
  if (IsDesktopHeadless()) SetDesktopIdleProc(script);
  while (GetMessage(&message, 0, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  if (!IsDesktopHeadless()) return 0;
  printf("%d bar moves heard, last on record %ld\n", moves, last_record);
  return moves == 4 && last_record == 5 ? 0 : 1;
}

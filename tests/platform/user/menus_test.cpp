// Menus: the bar in the non-client area, popups opened with the mouse and with the keys,
// check marks and greyed items, the system menu, and accelerators.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/user/window_test_support.h"

namespace {

using kordin::test::Desktop;

struct Seen {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Seen> g_seen;

LRESULT menu_window_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_SIZE:
    case WM_MOVE: g_seen.push_back({m, w, l}); break;
    default: break;
  }
  if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) return 0;  // the tests close windows
  return DefWindowProc(h, m, w, l);
}

std::vector<WPARAM> seen(UINT message) {
  std::vector<WPARAM> out;
  for (const Seen& s : g_seen)
    if (s.message == message) out.push_back(s.wparam);
  return out;
}

// The system commands chosen (SC_KEYMENU, which opened the menu, left out).
std::vector<WPARAM> chosen_system_commands() {
  std::vector<WPARAM> out;
  for (WPARAM c : seen(WM_SYSCOMMAND))
    if ((c & 0xFFF0) != SC_KEYMENU) out.push_back(c);
  return out;
}

constexpr UINT kOpen = 101, kSave = 102, kExit = 103, kLowercase = 201, kNested = 301;

class Menus : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    register_class_once("MenuTest", menu_window_proc);
    g_seen.clear();
    file_ = CreatePopupMenu();
    AppendMenu(file_, MF_STRING, kOpen, "&Open...");
    AppendMenu(file_, MF_STRING | MF_GRAYED, kSave, "&Save\tF2");
    AppendMenu(file_, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file_, MF_STRING, kExit, "E&xit");
    options_ = CreatePopupMenu();
    AppendMenu(options_, MF_STRING | MF_CHECKED, kLowercase, "&Lowercase");
    HMENU nested = CreatePopupMenu();
    AppendMenu(nested, MF_STRING, kNested, "&Deeper");
    AppendMenu(options_, MF_POPUP, nested, "&More");
    bar_ = CreateMenu();
    AppendMenu(bar_, MF_POPUP, file_, "&File");
    AppendMenu(bar_, MF_POPUP, options_, "&Options");
    window_ = keep(CreateWindow("MenuTest", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50,
                                360, 240, 0, bar_, 0, nullptr));
    kordin::user::pump_messages();
    g_seen.clear();
  }
  // The screen rectangle of the n-th bar item, from its drawn text.
  POINT bar_item(const char* text) {
    DrawMenuBar(window_);
    for (const auto& r : kordin::user::draw_log(window_)->records())
      if (r.kind == kordin::gdi::DrawKind::kText && r.text == text) {
        RECT wr;
        GetWindowRect(window_, &wr);
        return POINT{wr.left + (r.rect.left + r.rect.right) / 2, wr.top + (r.rect.top + r.rect.bottom) / 2};
      }
    ADD_FAILURE() << "no bar item " << text;
    return POINT{0, 0};
  }
  static HWND popup() { return FindWindow("#32768", nullptr); }
  // The screen centre of a drawn text in the open popup.
  static POINT popup_item(const char* text) {
    const HWND p = popup();
    for (const auto& r : kordin::user::draw_log(p)->records())
      if (r.kind == kordin::gdi::DrawKind::kText && r.text == text) {
        POINT c{(r.rect.left + r.rect.right) / 2, (r.rect.top + r.rect.bottom) / 2};
        ClientToScreen(p, &c);
        return c;
      }
    ADD_FAILURE() << "no popup item " << text;
    return POINT{0, 0};
  }
  // Runs an idle hook that acts once per step while a menu is open (the display copies its
  // hook each time, so the step count lives outside it).
  template <typename Step>
  void while_open(Step step) {
    steps_ = 0;
    kordin::display::set_idle_hook([this, step] {
      if (display_->pending() == 0) step(steps_++);
      if (steps_ > 10) kordin::display::set_idle_hook(nullptr);
    });
  }
  int steps_ = 0;
  HMENU bar_ = 0, file_ = 0, options_ = 0;
  HWND window_ = 0;
};

TEST_F(Menus, BuildAndAsk) {
  EXPECT_EQ(GetMenu(window_), bar_);
  EXPECT_EQ(GetMenuItemCount(bar_), 2);
  EXPECT_EQ(GetSubMenu(bar_, 0), file_);
  EXPECT_EQ(GetMenuItemID(file_, 3), kExit);
  EXPECT_EQ(GetMenuItemID(bar_, 0), static_cast<UINT>(-1));  // a popup has no id
  EXPECT_EQ(GetMenuState(bar_, kSave, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(bar_, 1, MF_BYPOSITION) & 0xFF, static_cast<UINT>(MF_POPUP));
  EXPECT_EQ(GetMenuState(bar_, 1, MF_BYPOSITION) >> 8, 2u);
  char text[32];
  EXPECT_EQ(GetMenuString(bar_, kSave, text, sizeof text, MF_BYCOMMAND), 8);
  EXPECT_STREQ(text, "&Save\tF2");
  EXPECT_EQ(CheckMenuItem(bar_, kLowercase, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(bar_, kSave, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar_, 999, MF_ENABLED), -1);
  EXPECT_TRUE(InsertMenu(file_, kExit, MF_BYCOMMAND | MF_STRING, 104, "&Print"));
  EXPECT_EQ(GetMenuItemID(file_, 3), 104u);
  EXPECT_TRUE(ModifyMenu(file_, 104, MF_BYCOMMAND | MF_STRING, 105, "P&review"));
  EXPECT_EQ(GetMenuItemID(file_, 3), 105u);
  EXPECT_TRUE(RemoveMenu(file_, 105, MF_BYCOMMAND));
  EXPECT_FALSE(RemoveMenu(file_, 105, MF_BYCOMMAND));
  // DeleteMenu destroys the popup it takes out; RemoveMenu leaves it alive.
  const HMENU nested = GetSubMenu(options_, 1);
  EXPECT_TRUE(DeleteMenu(options_, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(nested), -1);
  EXPECT_TRUE(RemoveMenu(bar_, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(options_), 1);
  DestroyMenu(options_);
}

TEST_F(Menus, TheBarTakesItsBandFromTheClientAreaAndShowsTheTexts) {
  RECT wr, cr;
  GetWindowRect(window_, &wr);
  GetClientRect(window_, &cr);
  const int frame = GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(cr.bottom, 240 - 2 * frame - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYMENU));
  RECT adjusted{0, 0, cr.right, cr.bottom};
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 240);
  const POINT file = bar_item("File"), options = bar_item("Options");
  EXPECT_EQ(file.y, options.y);
  EXPECT_LT(file.x, options.x);
  EXPECT_GT(file.y, wr.top + GetSystemMetrics(SM_CYCAPTION));
  EXPECT_LT(file.y, wr.top + frame + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
  // Taking the bar away gives its band back to the client area, and WM_SIZE tells.
  EXPECT_TRUE(SetMenu(window_, 0));
  RECT without;
  GetClientRect(window_, &without);
  EXPECT_EQ(without.bottom, cr.bottom + GetSystemMetrics(SM_CYMENU));
  ASSERT_FALSE(seen(WM_SIZE).empty());
  SetMenu(window_, bar_);
}

// A window too narrow for its bar shows the items on two rows; the client area gives way.
TEST_F(Menus, ANarrowWindowWrapsItsBar) {
  RECT wide;
  GetClientRect(window_, &wide);
  MoveWindow(window_, 60, 50, 110, 240, TRUE);
  kordin::user::pump_messages();
  const POINT file = bar_item("File"), options = bar_item("Options");
  EXPECT_EQ(options.y - file.y, GetSystemMetrics(SM_CYMENU) - 1);
  RECT narrow;
  GetClientRect(window_, &narrow);
  EXPECT_EQ(narrow.bottom, wide.bottom - (GetSystemMetrics(SM_CYMENU) - 1));
  // A click on the second row opens its popup.
  display_->click(options.x, options.y);
  display_->press(VK_ESCAPE);
  kordin::user::pump_messages();
  EXPECT_EQ(seen(WM_INITMENUPOPUP), (std::vector<WPARAM>{options_}));
}

TEST_F(Menus, MouseOpensAPopupAndChoosesAnItem) {
  const POINT file = bar_item("File");
  display_->click(file.x, file.y);
  std::vector<std::string> shown;
  while_open([&](int step) {
    if (step == 0) {
      shown = kordin::user::drawn_texts(popup());
      // A greyed item does nothing; the menu stays open.
      const POINT save = popup_item("Save");
      display_->click(save.x, save.y);
    } else if (step == 1) {
      const POINT open = popup_item("Open...");
      display_->click(open.x, open.y);
    }
  });
  kordin::user::pump_messages();
  EXPECT_EQ(popup(), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Open...", "Save", "F2", "Exit"}));
  EXPECT_EQ(seen(WM_INITMENU), (std::vector<WPARAM>{bar_}));
  EXPECT_EQ(seen(WM_INITMENUPOPUP), (std::vector<WPARAM>{file_}));
  EXPECT_EQ(seen(WM_COMMAND), (std::vector<WPARAM>{kOpen}));
}

TEST_F(Menus, AltArrowsAndEnterChooseAnItem) {
  display_->press(VK_MENU);   // Alt alone selects the first bar item
  display_->press(VK_DOWN);   // drops its popup on its first item
  display_->press(VK_DOWN);   // the greyed item can be selected ...
  display_->press(VK_RETURN); // ... but not chosen
  display_->press(VK_DOWN);   // past the separator to Exit
  display_->press(VK_RETURN);
  kordin::user::pump_messages();
  EXPECT_EQ(seen(WM_COMMAND), (std::vector<WPARAM>{kExit}));
  // Left and Right move along the bar; Escape backs out one level at a time.
  g_seen.clear();
  display_->press(VK_MENU);
  display_->press(VK_RIGHT);
  display_->press(VK_DOWN);
  display_->press(VK_ESCAPE);
  display_->press(VK_ESCAPE);
  kordin::user::pump_messages();
  EXPECT_EQ(seen(WM_INITMENUPOPUP), (std::vector<WPARAM>{options_}));
  EXPECT_TRUE(seen(WM_COMMAND).empty());
}

TEST_F(Menus, MnemonicsOpenAPopupChooseAndOpenANestedOne) {
  display_->press_with(VK_MENU, 'O');  // Alt+O drops Options
  display_->press('M');                // opens the nested popup
  display_->press('D');
  kordin::user::pump_messages();
  EXPECT_EQ(seen(WM_COMMAND), (std::vector<WPARAM>{kNested}));
  EXPECT_EQ(seen(WM_INITMENUPOPUP), (std::vector<WPARAM>{options_, GetSubMenu(options_, 1)}));
  g_seen.clear();
  display_->press_with(VK_MENU, 'F');
  display_->press('X');
  kordin::user::pump_messages();
  EXPECT_EQ(seen(WM_COMMAND), (std::vector<WPARAM>{kExit}));
}

TEST_F(Menus, APopupShowsCheckMarksAndGreyItems) {
  display_->press_with(VK_MENU, 'O');
  std::vector<kordin::gdi::DrawRecord> options;
  kordin::display::set_idle_hook([&] {
    if (HWND p = popup()) {
      options = kordin::user::draw_log(p)->records();
      display_->press(VK_LEFT);  // File, whose popup has a greyed item
      kordin::display::set_idle_hook([&] {
        if (HWND q = popup()) {
          ASSERT_TRUE(kordin::display::save_png(KORDIN_TEST_BINARY_DIR "/menu_popup.png"));
          for (const auto& r : kordin::user::draw_log(q)->records()) {
            if (r.kind == kordin::gdi::DrawKind::kText && r.text == "Save") {
              EXPECT_EQ(r.colour, GetSysColor(COLOR_GRAYTEXT));
            }
          }
          display_->press(VK_ESCAPE);
          display_->press(VK_ESCAPE);
          kordin::display::set_idle_hook(nullptr);
        }
      });
    }
  });
  kordin::user::pump_messages();
  kordin::display::set_idle_hook(nullptr);
  // The check mark is drawn left of "Lowercase", in the text's colour.
  RECT text{};
  int marks = 0;
  for (const auto& r : options)
    if (r.kind == kordin::gdi::DrawKind::kText && r.text == "Lowercase") text = r.rect;
  for (const auto& r : options)
    if (r.kind == kordin::gdi::DrawKind::kFill && r.rect.right <= text.left &&
        r.rect.top >= text.top - 4 && r.rect.bottom <= text.bottom + 4 &&
        r.colour == GetSysColor(COLOR_HIGHLIGHTTEXT))
      ++marks;
  EXPECT_GT(text.left, 0);
  EXPECT_GE(marks, 5);  // the mark's strokes (the item is selected: white on the highlight)
}

// A snapshot for people to look at: the light-grey window of the three-dimensional look with
// its menu bar, a dropped popup and both scroll bars.
// A bar item without a popup is a command of its own: a click or its mnemonic chooses it.
TEST_F(Menus, ABarItemWithoutAPopupIsACommand) {
  AppendMenu(bar_, MF_STRING, 104, "E&xit");
  DrawMenuBar(window_);
  const POINT exit = bar_item("Exit");
  display_->click(exit.x, exit.y);
  display_->press_with(VK_MENU, 'X');
  kordin::user::pump_messages();
  EXPECT_EQ(seen(WM_COMMAND), (std::vector<WPARAM>{104, 104}));
}

TEST_F(Menus, TrackPopupMenuAndADoubleClickOnTheSystemBox) {
  // A popup of its own at a point: the keys pick its second item.
  HMENU context = CreatePopupMenu();
  AppendMenu(context, MF_STRING, 11, "&One");
  AppendMenu(context, MF_STRING, 12, "&Two");
  display_->press(VK_DOWN);
  display_->press(VK_RETURN);
  EXPECT_TRUE(TrackPopupMenu(context, TPM_LEFTALIGN, 200, 200, 0, window_, nullptr));
  kordin::user::pump_messages();
  EXPECT_EQ(seen(WM_COMMAND), (std::vector<WPARAM>{12}));
  EXPECT_EQ(seen(WM_INITMENUPOPUP), (std::vector<WPARAM>{context}));
  DestroyMenu(context);
  // Two quick presses on the system-menu box close the window.
  g_seen.clear();
  RECT wr;
  GetWindowRect(window_, &wr);
  const int f = GetSystemMetrics(SM_CXFRAME);
  const POINT box{wr.left + f + GetSystemMetrics(SM_CXSIZE) / 2, wr.top + f + GetSystemMetrics(SM_CYCAPTION) / 2};
  display_->click(box.x, box.y);
  display_->click(box.x, box.y);
  kordin::user::pump_messages();
  EXPECT_EQ(chosen_system_commands(), (std::vector<WPARAM>{SC_CLOSE}));
  EXPECT_EQ(popup(), 0);
}

TEST_F(Menus, SnapshotOfTheThreeDimensionalLook) {
  WNDCLASS wc{};
  wc.lpfnWndProc = menu_window_proc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "MenuTestGrey";
  RegisterClass(&wc);
  HMENU edit = CreatePopupMenu();
  AppendMenu(edit, MF_STRING, 1, "&Update...");
  AppendMenu(edit, MF_STRING, 2, "&Add...");
  AppendMenu(edit, MF_STRING | MF_GRAYED, 3, "&Delete");
  AppendMenu(edit, MF_SEPARATOR, 0, nullptr);
  AppendMenu(edit, MF_STRING | MF_CHECKED, 4, "&Lowercase");
  AppendMenu(edit, MF_STRING, 5, "&Find Next\tF3");
  HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, edit, "&Edit");
  AppendMenu(bar, MF_STRING, 6, "&Query");
  const HWND grey = keep(CreateWindow("MenuTestGrey", "Three-dimensional look",
                                      WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                                      440, 300, 420, 280, 0, bar, 0, nullptr));
  SetScrollPos(grey, SB_VERT, 30, TRUE);
  SetScrollPos(grey, SB_HORZ, 70, TRUE);
  kordin::user::pump_messages();
  display_->press_with(VK_MENU, 'E');
  display_->press(VK_DOWN);
  bool saved = false;
  kordin::display::set_idle_hook([&] {
    if (!popup()) return;
    saved = kordin::display::save_png(KORDIN_TEST_BINARY_DIR "/menu_3d_look.png");
    display_->press(VK_ESCAPE);
    display_->press(VK_ESCAPE);
    kordin::display::set_idle_hook(nullptr);
  });
  kordin::user::pump_messages();
  kordin::display::set_idle_hook(nullptr);
  EXPECT_TRUE(saved);
  EXPECT_EQ(popup(), 0);
}

TEST_F(Menus, SystemMenuCommandsReachTheWindow) {
  HMENU system = GetSystemMenu(window_, FALSE);
  ASSERT_NE(system, 0);
  EXPECT_EQ(GetSystemMenu(window_, FALSE), system);
  EXPECT_EQ(GetMenuItemCount(system), 7);
  display_->press_with(VK_MENU, VK_SPACE);
  display_->press('N');  // Minimize
  kordin::user::pump_messages();
  EXPECT_EQ(chosen_system_commands(), (std::vector<WPARAM>{SC_MINIMIZE}));
  EXPECT_TRUE(IsIconic(window_));
  EXPECT_TRUE(GetWindowLong(window_, GWL_STYLE) & WS_MINIMIZE);
  // Restore is the only way back; Minimize is greyed now.
  g_seen.clear();
  display_->press_with(VK_MENU, VK_SPACE);
  display_->press('N');
  display_->press(VK_ESCAPE);
  display_->press_with(VK_MENU, VK_SPACE);
  display_->press('R');
  kordin::user::pump_messages();
  EXPECT_EQ(chosen_system_commands(), (std::vector<WPARAM>{SC_RESTORE}));
  EXPECT_FALSE(IsIconic(window_));
  // An application's own item in its copy of the system menu comes as WM_SYSCOMMAND.
  AppendMenu(system, MF_STRING, 0x0110, "&Tell");
  g_seen.clear();
  display_->press_with(VK_MENU, VK_SPACE);
  display_->press('T');
  kordin::user::pump_messages();
  EXPECT_EQ(chosen_system_commands(), (std::vector<WPARAM>{0x0110}));
  EXPECT_EQ(GetSystemMenu(window_, TRUE), 0);
}

TEST_F(Menus, AcceleratorsFollowTheStateOfTheirMenuItem) {
  HMENU query = CreatePopupMenu();
  AppendMenu(query, MF_STRING | MF_GRAYED, 211, "&Find Next\tF3");
  AppendMenu(bar_, MF_POPUP, query, "&Query");
  const HACCEL table = LoadAccelerators(0, "FindAgain");
  ASSERT_NE(table, 0);
  EXPECT_EQ(LoadAccelerators(0, "NoSuchTable"), 0);
  MSG f3{window_, WM_KEYDOWN, VK_F3, 1, 0, {}};
  EXPECT_EQ(TranslateAccelerator(window_, table, &f3), 1);
  EXPECT_TRUE(seen(WM_COMMAND).empty());  // greyed: swallowed
  EXPECT_EQ(seen(WM_INITMENUPOPUP), (std::vector<WPARAM>{query}));
  EnableMenuItem(bar_, 211, MF_ENABLED);
  EXPECT_EQ(TranslateAccelerator(window_, table, &f3), 1);
  ASSERT_EQ(seen(WM_COMMAND), (std::vector<WPARAM>{211}));
  EXPECT_EQ(HIWORD(g_seen.back().lparam), 1);  // from an accelerator
  // With Shift held F3 is another key.
  g_seen.clear();
  display_->key_down(VK_SHIFT);
  display_->press(VK_F3);
  display_->key_up(VK_SHIFT);
  display_->press(VK_F3);
  MSG msg;
  int translated = 0;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (TranslateAccelerator(window_, table, &msg)) ++translated;
    else DispatchMessage(&msg);
  }
  EXPECT_EQ(translated, 1);
  EXPECT_EQ(seen(WM_COMMAND), (std::vector<WPARAM>{211}));
}

// The memo editor's menus come from the resources, in ANSI, with their separators; a class
// menu is what a window of the class gets when it is created without a menu of its own.
TEST_F(Menus, LoadMenuBuildsTheResourceMenusAndClassMenus) {
  EXPECT_EQ(LoadMenu(0, "NoSuchMenu"), 0);
  const HMENU english = LoadMenu(0, "MemoMenu");
  ASSERT_NE(english, 0);
  ASSERT_EQ(GetMenuItemCount(english), 2);
  const HMENU file = GetSubMenu(english, 0), edit = GetSubMenu(english, 1);
  EXPECT_EQ(GetMenuItemCount(file), 8);  // English alone has Exit, after a separator
  EXPECT_EQ(GetMenuItemID(file, 7), 2u);
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuItemCount(edit), 10);
  char text[64];
  GetMenuString(english, 407, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Insert Date\tF5");
  DestroyMenu(english);

  const HMENU german = LoadMenu(0, "GMemoMenu");
  ASSERT_NE(german, 0);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(german, 0)), 6);
  GetMenuString(german, 404, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Einf\xFCgen\tUMSCHALT+EINFG");  // Windows-1252
  DestroyMenu(german);
  for (const char* name : {"FMemoMenu", "IMemoMenu", "DMemoMenu", "SMemoMenu"}) {
    const HMENU m = LoadMenu(0, name);
    EXPECT_EQ(GetMenuItemCount(m), 2) << name;
    DestroyMenu(m);
  }

  WNDCLASS wc{};
  wc.lpfnWndProc = menu_window_proc;
  wc.lpszMenuName = "MemoMenu";
  wc.lpszClassName = "ClassMenuTest";
  RegisterClass(&wc);
  const HWND w = keep(CreateWindow("ClassMenuTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, 0,
                                   0, 0, nullptr));
  const HMENU made = GetMenu(w);
  ASSERT_NE(made, 0);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(made, 0), 0), 391u);
  // The window destroys its menu with it.
  DestroyWindow(w);
  EXPECT_EQ(GetMenuItemCount(made), -1);
}

}  // namespace

// System metrics, system colours, the beep and the cursors.
#include <atomic>

#include "kordin_win_windows.h"
#include "platform/display/display.h"
#include "platform/user/system.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

// The standard colour scheme.
COLORREF g_colours[COLOR_ENDCOLORS + 1] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(255, 255, 255),  // inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(255, 255, 232),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
};

// Atomic, so beeps from several threads are all counted.
std::atomic<int> g_beeps{0};

// Cursor handles: the predefined shapes have fixed small numbers.
constexpr HCURSOR kArrow = 1, kIBeam = 2, kWait = 3, kCross = 4, kUpArrow = 5;
// The handle last given to SetCursor, kept as passed even when it has no display shape of its own.
HCURSOR g_cursor = kArrow;
int g_cursor_shown = 0;

}  // namespace

int beep_count() { return g_beeps.load(); }

}  // namespace kordin::user

using namespace kordin::user;

// Only the screen sizes come from the display; the rest are fixed pixel counts. An index not
// listed gives 0.
int GetSystemMetrics(int index) {
  auto& d = kordin::display::current();
  switch (index) {
    case SM_CXSCREEN: return d.width();
    case SM_CYSCREEN: return d.height();
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 4;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 17;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return d.width();
    // The screen height less the 20 pixels of SM_CYCAPTION: a display 600 high gives 580.
    case SM_CYFULLSCREEN: return d.height() - 20;
    case SM_MOUSEPRESENT: return 1;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 26;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 26;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: case SM_CYICONSPACING: return 76;
    default: return 0;
  }
}

// COLOR_ENDCOLORS is itself a valid index, which is why the table has one entry more. An index
// outside the table gives 0, the same value as black.
COLORREF GetSysColor(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS) return 0;
  return g_colours[index];
}

// Pairs with an index outside the table are skipped and the others still take effect. Windows are
// told only after the whole list is stored, so a WM_SYSCOLORCHANGE handler that calls GetSysColor
// reads the complete new scheme.
void SetSysColors(int count, const int* indexes, const COLORREF* colours) {
  if (!indexes || !colours) return;
  for (int i = 0; i < count; ++i)
    if (indexes[i] >= 0 && indexes[i] <= COLOR_ENDCOLORS) g_colours[indexes[i]] = colours[i];
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  InvalidateRect(0, nullptr, TRUE);
}

void MessageBeep(UINT) { ++g_beeps; }

// The instance is ignored. A cursor named by text, or by a number not listed, comes back as the
// arrow, so the result is never 0.
HCURSOR LoadCursor(HINSTANCE, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return kArrow;
  switch (reinterpret_cast<uintptr_t>(name)) {
    case 32513: return kIBeam;
    case 32514: return kWait;
    case 32515: return kCross;
    case 32516: return kUpArrow;
    default: return kArrow;
  }
}

// Returns the handle set before, so a caller can put it back later. A handle without a matching
// shape, kUpArrow and 0 included, is shown as the arrow.
HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR old = g_cursor;
  g_cursor = cursor;
  using kordin::display::CursorShape;
  CursorShape shape = CursorShape::kArrow;
  if (cursor == kWait) shape = CursorShape::kWait;
  else if (cursor == kIBeam) shape = CursorShape::kIBeam;
  else if (cursor == kCross) shape = CursorShape::kCross;
  kordin::display::current().set_cursor(shape);
  return old;
}

// Returns the count after the change, which may be negative: from 0, one hide gives -1 and the
// next show gives 0 again.
int ShowCursor(BOOL show) { return show ? ++g_cursor_shown : --g_cursor_shown; }

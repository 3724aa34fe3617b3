// The STATIC class: left, centred and right text, icons, rectangles and frames.
#include <cstdlib>
#include <map>

#include "platform/controls/control_messages.h"
#include "platform/user/control_support.h"

namespace kordin::controls {
using namespace kordin::user;
namespace {

// What a control keeps between messages; its text and style stay with the window itself.
struct StaticState {
  HFONT font = 0;
  HICON icon = 0;
};

std::map<HWND, StaticState>& states() {
  // Allocated once and never freed, so windows destroyed during program exit can still look up
  // their state.
  static auto* m = new std::map<HWND, StaticState>;
  return *m;
}

// The low five bits hold one kind as a number, not as flags. SS_NOPREFIX lies above them, so a
// style of 0x82 still gives 2, SS_RIGHT.
int kind(HWND h) { return static_cast<int>(GetWindowLong(h, GWL_STYLE) & 0x1F); }

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  StaticState& s = states()[h];
  RECT r;
  GetClientRect(h, &r);
  const int k = kind(h);
  HWND parent = GetParent(h);
  auto colour_brush = [&](int index) {
    HBRUSH b = CreateSolidBrush(GetSysColor(index));
    return b;
  };
  if (k == SS_ICON) {
    if (s.icon) DrawIcon(dc, 0, 0, s.icon);
  } else if (k >= SS_BLACKRECT && k <= SS_WHITEFRAME) {
    static const int kColours[] = {COLOR_WINDOWFRAME, COLOR_BACKGROUND, COLOR_WINDOW};
    // The three rectangle styles are followed by the three frame styles in the same colour order.
    // SS_GRAYFRAME is 8 and SS_BLACKRECT 4, so (8 - 4) % 3 picks entry 1, COLOR_BACKGROUND.
    const int index = kColours[(k - SS_BLACKRECT) % 3];
    HBRUSH b = colour_brush(index);
    if (k <= SS_WHITERECT) FillRect(dc, &r, b);
    else FrameRect(dc, &r, b);
    // This brush was created for this one paint. The brush in the text branch comes from the
    // parent or the class and must not be deleted here.
    DeleteObject(b);
  } else {
    // Asked before anything is drawn, so the parent can set the text colours in the DC as well as
    // supply a brush. A zero answer falls back to the window colour.
    const LRESULT brush =
        parent ? SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(h, CTLCOLOR_STATIC)) : 0;
    FillRect(dc, &r, brush ? static_cast<HBRUSH>(brush) : class_brush(COLOR_WINDOW + 1));
    if (s.font) SelectObject(dc, s.font);
    // Comes after the parent's WM_CTLCOLOR so that grey wins over any text colour the parent
    // chose.
    if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    // Left, centred and right text wraps and expands tabs. The unwrapped kinds replace these flags
    // entirely, which is why SS_NOPREFIX is added only afterwards.
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    if (k == SS_CENTER) format |= DT_CENTER;
    else if (k == SS_RIGHT) format |= DT_RIGHT;
    else if (k == SS_LEFTNOWORDWRAP || k == SS_SIMPLE) format = DT_SINGLELINE;
    if (GetWindowLong(h, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    // Text beyond 1023 characters is not drawn.
    char text[1024];
    GetWindowText(h, text, sizeof text);
    DrawText(dc, text, -1, &r, format);
  }
  EndPaint(h, &ps);
}

LRESULT static_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      states()[h] = StaticState{};
      if (kind(h) == SS_ICON) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
        const char* name = cs ? cs->lpszName : nullptr;
        if (name && name[0] == '#') name = MAKEINTRESOURCE(std::atoi(name + 1));
        if (name && (IS_INTRESOURCE(name) || name[0])) {
          states()[h].icon = LoadIcon(cs->hInstance, name);
          // An icon control takes the icon's size.
          SetWindowPos(h, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return 0;
    }
    // The entry goes with the window, so a later window given the same handle value doesn't
    // inherit its font or icon.
    case WM_NCDESTROY: states().erase(h); return DefWindowProc(h, message, wparam, lparam);
    case WM_PAINT: paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETFONT:
    case WM_GETFONT: return font_message(h, states()[h].font, message, wparam, lparam);
    case WM_SETTEXT: return set_text_and_repaint(h, wparam, lparam);
    // paint picks the text colour from the enabled state, so a change needs a repaint.
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case STM_GETICON: return states()[h].icon;
    case STM_SETICON: {
      // The previous icon is handed back to the sender and not destroyed. The control keeps its
      // size; only WM_CREATE fits it to an icon.
      const HICON old = states()[h].icon;
      states()[h].icon = static_cast<HICON>(wparam);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    default: return DefWindowProc(h, message, wparam, lparam);
  }
}

}  // namespace

void register_static_class() {
  register_control_class("STATIC", static_proc, CS_PARENTDC, IDC_ARROW);
}

}  // namespace kordin::controls

// The BUTTON class: push and default push buttons, group boxes, check boxes and radio
// buttons, drawn in the classic raised style.
#include <map>

#include "platform/controls/control_messages.h"
#include "platform/user/control_support.h"

namespace kordin::controls {
using namespace kordin::user;
namespace {

// One entry per button window, made at WM_CREATE and erased at WM_NCDESTROY. `check` is 0 or 1,
// and 2 for the third state of a three-state box.
struct ButtonState {
  UINT check = 0;
  bool pressed = false;   // highlighted (mouse or space held)
  bool tracking = false;  // the mouse is captured
  HFONT font = 0;
};

// The map is allocated once and never freed, so it outlasts static destruction. References to an
// entry stay valid while other entries come and go.
std::map<HWND, ButtonState>& states() {
  static auto* m = new std::map<HWND, ButtonState>;
  return *m;
}

// The low four bits of the style hold one kind number, not flags, so kinds are compared for
// equality.
int kind(HWND h) { return static_cast<int>(GetWindowLong(h, GWL_STYLE) & 0x0F); }

bool is_push(int k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON; }

// The parent gets the control's number in wparam, and the window and the code in the low and high
// words of lparam. A button without a parent tells nobody.
void notify(HWND h, WORD code) {
  if (HWND parent = GetParent(h))
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(h)), MAKELPARAM(h, code));
}

void fill(HDC dc, RECT r, int colour_index) {
  HBRUSH b = CreateSolidBrush(GetSysColor(colour_index));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Asking the parent also lets it set colours on `dc`. The brush it returns stays the parent's and
// is not deleted here; without a parent or an answer the window colour is used.
HBRUSH parent_brush(HWND h, HDC dc) {
  HWND parent = GetParent(h);
  const LRESULT b = parent ? SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(h, CTLCOLOR_BTN)) : 0;
  return b ? static_cast<HBRUSH>(b) : class_brush(COLOR_WINDOW + 1);
}

void draw_text(HWND h, HDC dc, RECT r, UINT format, bool focus) {
  char text[256];
  GetWindowText(h, text, sizeof text);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(dc, text, -1, &r, format | DT_SINGLELINE | DT_VCENTER);
  // The focus rectangle hugs the text, not the button, so the text is measured first. Centred text
  // 40 wide in a rectangle from 0 to 100 gives 30 to 70, then one more pixel on each side.
  if (focus && text[0]) {
    RECT t = r;
    DrawText(dc, text, -1, &t, DT_CALCRECT | DT_SINGLELINE);
    const int w = t.right - t.left, th = t.bottom - t.top;
    RECT f = r;
    if (format & DT_CENTER) f.left = (r.left + r.right - w) / 2;
    f.right = f.left + w;
    f.top = (r.top + r.bottom - th) / 2;
    f.bottom = f.top + th;
    InflateRect(&f, 1, 0);
    DrawFocusRect(dc, &f);
  }
}

void paint_push(HWND h, HDC dc, const ButtonState& s, bool is_default) {
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, parent_brush(h, dc));
  // Black outline with the corners left out; the default button's is two pixels thick.
  const int t = is_default ? 2 : 1;
  // Each edge stops one pixel short of the corners, where the parent's background shows through
  // and makes the button look rounded.
  fill(dc, RECT{r.left + 1, r.top, r.right - 1, r.top + t}, COLOR_WINDOWFRAME);
  fill(dc, RECT{r.left + 1, r.bottom - t, r.right - 1, r.bottom}, COLOR_WINDOWFRAME);
  fill(dc, RECT{r.left, r.top + 1, r.left + t, r.bottom - 1}, COLOR_WINDOWFRAME);
  fill(dc, RECT{r.right - t, r.top + 1, r.right, r.bottom - 1}, COLOR_WINDOWFRAME);
  RECT face = r;
  InflateRect(&face, -t, -t);
  fill(dc, face, COLOR_BTNFACE);
  if (s.pressed) {
    fill(dc, RECT{face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
    fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
    // The face moves one pixel right and down, which carries the caption with it so that the
    // button seems to sink.
    OffsetRect(&face, 1, 1);
  } else {
    // The shadow is two pixels thick and is drawn after the one-pixel highlight, so it wins where
    // the two meet.
    fill(dc, RECT{face.left, face.top, face.right - 1, face.top + 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom - 1}, COLOR_BTNHIGHLIGHT);
    fill(dc, RECT{face.left, face.bottom - 2, face.right, face.bottom}, COLOR_BTNSHADOW);
    fill(dc, RECT{face.right - 2, face.top, face.right, face.bottom}, COLOR_BTNSHADOW);
  }
  draw_text(h, dc, face, DT_CENTER, GetFocus() == h);
}

void paint_group(HWND h, HDC dc) {
  RECT r;
  GetClientRect(h, &r);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  // The frame starts at half the text height, so its top line runs through the middle of the
  // caption. The inside is not filled.
  RECT box{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
  FrameRect(dc, &box, frame);
  DeleteObject(frame);
  char text[256];
  GetWindowText(h, text, sizeof text);
  if (text[0]) {
    parent_brush(h, dc);  // sets the parent's background colour on the context
    // Opaque text paints its own background and so interrupts the frame line behind the caption.
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    RECT t{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
    DrawText(dc, text, -1, &t, DT_SINGLELINE | DT_LEFT);
  }
}

void paint_check(HWND h, HDC dc, const ButtonState& s, bool radio) {
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, parent_brush(h, dc));
  // The box is 12 pixels square and centred in height: in a client area 20 high, `top` is 4, the
  // box runs from 4 to 16 and a radio button's dot from 7 to 13.
  const int size = 12, top = (r.bottom - size) / 2;
  RECT box{0, top, size, top + size};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FrameRect(dc, &box, black);
  if (s.check && radio) {
    RECT dot{3, top + 3, size - 3, top + size - 3};
    FillRect(dc, &dot, black);
  } else if (s.check) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    // LineTo leaves out its end point. The first stroke therefore covers columns 2 to 9 and the
    // second 9 to 2, which makes the cross symmetric.
    MoveTo(dc, 2, top + 2);
    LineTo(dc, size - 2, top + size - 2);
    MoveTo(dc, size - 3, top + 2);
    LineTo(dc, 1, top + size - 2);
    SelectObject(dc, old);
  }
  RECT text{size + 4, r.top, r.right, r.bottom};
  draw_text(h, dc, text, DT_LEFT, GetFocus() == h);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  ButtonState& s = states()[h];
  if (s.font) SelectObject(dc, s.font);
  const int k = kind(h);
  if (is_push(k)) paint_push(h, dc, s, k == BS_DEFPUSHBUTTON);
  else if (k == BS_GROUPBOX) paint_group(h, dc);
  else if (k == BS_OWNERDRAW || k == BS_USERBUTTON) notify(h, BN_PAINT);
  else paint_check(h, dc, s, k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON);
  EndPaint(h, &ps);
}

// The automatic kinds change their own check mark here; for the others the parent decides after
// BN_CLICKED. The state is updated before the parent is told, so a BM_GETCHECK from its handler
// sees the new value.
void click(HWND h) {
  ButtonState& s = states()[h];
  const int k = kind(h);
  if (k == BS_AUTOCHECKBOX) s.check = s.check ? 0 : 1;
  else if (k == BS_AUTO3STATE) s.check = (s.check + 1) % 3;
  else if (k == BS_AUTORADIOBUTTON) {
    // Checking one radio button of a group clears the others.
    HWND parent = GetParent(h);
    // The group is taken to be every automatic radio button among the parent's children. The
    // lookup with count() keeps windows without a state from getting one.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (c != h && kind(c) == BS_AUTORADIOBUTTON && states().count(c)) {
        states()[c].check = 0;
        InvalidateRect(c, nullptr, FALSE);
      }
    s.check = 1;
  }
  InvalidateRect(h, nullptr, FALSE);
  notify(h, BN_CLICKED);
}

void set_pressed(HWND h, bool pressed) {
  ButtonState& s = states()[h];
  // Mouse moves call this over and over while the button is held, so an unchanged state must not
  // repaint. A real change is painted at once by UpdateWindow.
  if (s.pressed == pressed) return;
  s.pressed = pressed;
  InvalidateRect(h, nullptr, FALSE);
  UpdateWindow(h);
}

LRESULT button_proc(HWND h, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: states()[h] = ButtonState{}; return 0;
    case WM_NCDESTROY: states().erase(h); return DefWindowProc(h, message, wparam, lparam);
    case WM_PAINT: paint(h); return 0;
    // Painting covers the background itself, so erasing it first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: {
      const int k = kind(h);
      if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (k == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      if (k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (k == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON;
    }
    case WM_SETFONT:
    case WM_GETFONT: return font_message(h, states()[h].font, message, wparam, lparam);
    case WM_SETTEXT: return set_text_and_repaint(h, wparam, lparam);
    case WM_ENABLE:
    case WM_SETFOCUS: InvalidateRect(h, nullptr, FALSE); return 0;
    // Losing the focus cancels a press: with `tracking` and `pressed` cleared, the later release
    // of the mouse or the space bar does not click.
    case WM_KILLFOCUS: {
      ButtonState& s = states()[h];
      if (s.tracking) ReleaseCapture();
      s.tracking = false;
      s.pressed = false;
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as its own message and has to count as a press
    // too, or fast clicking would lose every other click.
    case WM_LBUTTONDBLCLK:
      if (kind(h) == BS_GROUPBOX) return 0;
      SetFocus(h);
      SetCapture(h);
      states()[h].tracking = true;
      set_pressed(h, true);
      return 0;
    case WM_MOUSEMOVE:
      if (states()[h].tracking) {
        RECT r;
        GetClientRect(h, &r);
        // With the mouse captured the position can lie left of or above the window, so the words
        // are read as signed: 0xFFFB is -5.
        POINT p{static_cast<int16_t>(LOWORD(lparam)), static_cast<int16_t>(HIWORD(lparam))};
        set_pressed(h, PtInRect(&r, p) != 0);
      }
      return 0;
    case WM_LBUTTONUP: {
      ButtonState& s = states()[h];
      if (!s.tracking) return 0;
      s.tracking = false;
      ReleaseCapture();
      // Saved first because set_pressed clears it. A release outside the button finds it false, as
      // the last move already raised the button, and nothing is clicked.
      const bool was_pressed = s.pressed;
      set_pressed(h, false);
      if (was_pressed) click(h);
      return 0;
    }
    case WM_KEYDOWN:
      if (wparam == VK_SPACE && kind(h) != BS_GROUPBOX) set_pressed(h, true);
      return 0;
    case WM_KEYUP:
      // The click comes on release, and only if the press is still in force.
      if (wparam == VK_SPACE && states()[h].pressed) {
        set_pressed(h, false);
        click(h);
      }
      return 0;
    case BM_GETCHECK: return states()[h].check;
    case BM_SETCHECK:
      states()[h].check = static_cast<UINT>(wparam);
      InvalidateRect(h, nullptr, FALSE);
      return 0;
    case BM_GETSTATE: {
      const ButtonState& s = states()[h];
      // The check state takes the low two bits, 4 means pressed and 8 focused: a checked button
      // that is held and has the focus gives 13.
      return static_cast<LRESULT>(s.check | (s.pressed ? 4 : 0) | (GetFocus() == h ? 8 : 0));
    }
    case BM_SETSTATE: set_pressed(h, wparam != 0); return 0;
    case BM_SETSTYLE: {
      const LONG_PTR style = GetWindowLong(h, GWL_STYLE);
      // Only the four kind bits are replaced; the window's other style bits stay.
      SetWindowLong(h, GWL_STYLE, (style & ~0x0FL) | static_cast<LONG_PTR>(wparam & 0x0F));
      if (lparam) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    default: return DefWindowProc(h, message, wparam, lparam);
  }
}

}  // namespace

void register_button_class() {
  register_control_class("BUTTON", button_proc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

}  // namespace kordin::controls

// CONTROL3DCOLOR, DRAW3DFRAME, DRAW3DBORDER, DRAW3DSHADOW and KDFORMFRAME.
#include <string>

#include "dialogs/draw3d.h"

namespace kordin::dialogs {
namespace {

// Two one-pixel frames make the groove: the white one lies a pixel right and down and is drawn
// second, so it wins where they cross. The rectangle is a copy, so the caller's stays as it was.
void etched(HDC dc, RECT r) {
  const DrawingObjects& o = drawing_objects();
  FrameRect(dc, &r, o.shadow);
  OffsetRect(&r, 1, 1);
  FrameRect(dc, &r, o.white);
}

// Draws frame style 0 (sunken), 1 (raised) or 2 (etched) with `lines` lines.
void style_frame(HDC dc, RECT r, int style, int lines) {
  const DrawingObjects& o = drawing_objects();
  // Sunken and raised differ only in which pen takes the top and left sides. An etched frame has a
  // fixed thickness and ignores `lines`.
  if (style == 0) line_frame(dc, r, o.shadow_pen, o.white_pen, lines);
  else if (style == 1) line_frame(dc, r, o.white_pen, o.shadow_pen, lines);
  else if (style == 2) etched(dc, r);
}

void black_frame(HDC dc, RECT r) {
  const DrawingObjects& o = drawing_objects();
  line_frame(dc, r, o.black_pen, o.black_pen, 1);
}

// A control's window rectangle in its dialog's client coordinates.
RECT control_rect(HWND dialog, HWND control) {
  // GetWindowRect answers in screen coordinates, so both corners are converted before anything is
  // drawn on the dialog's context.
  RECT r;
  GetWindowRect(control, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

// Names longer than 16 characters are cut, which does not disturb the comparisons with "edit" and
// "button".
std::string class_of(HWND control) {
  char name[17] = "";
  GetClassName(control, name, sizeof name);
  return name;
}

}  // namespace

bool three_d_dialog_message(HWND dialog, UINT message, WPARAM wparam, BOOL& answer) {
  if (message == WM_CTLCOLOR) {
    // WM_CTLCOLOR takes a brush handle as its result, so the handle travels in the BOOL.
    answer = static_cast<BOOL>(CONTROL3DCOLOR(dialog, static_cast<HDC>(wparam)));
    return true;
  }
  if (message == WM_PAINT) {
    PostMessage(dialog, kDrawDecoration, 0, 0);
    // FALSE leaves the painting itself to the default dialog handling.
    answer = FALSE;
    return true;
  }
  return false;
}

}  // namespace kordin::dialogs

using namespace kordin::dialogs;

HBRUSH CONTROL3DCOLOR(HWND dialog, HDC dc) {
  const DrawingObjects& o = drawing_objects();
  if (!three_d_mode()) return o.white;
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  // The brush is reset so that it takes the new origin when it is next selected. With the origin
  // at the dialog's client corner, a dithered face colour lines up across the dialog and its
  // controls.
  UnrealizeObject(o.face);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  SetBrushOrg(dc, origin.x, origin.y);
  return o.face;
}

void DRAW3DFRAME(HWND window, int16_t style) {
  if (!three_d_mode()) return;
  const DrawingObjects& o = drawing_objects();
  HDC dc = GetDC(window);
  RECT r;
  GetClientRect(window, &r);
  if (style == 0) {
    InflateRect(&r, -3, -3);
    etched(dc, r);
  } else if (style == 1) {
    line_frame(dc, r, o.white_pen, o.shadow_pen, 1);
    InflateRect(&r, -3, -3);
    // In a client area 200 pixels wide the raised frame runs from x 0 to 199 and this sunken one
    // from 3 to 196.
    line_frame(dc, r, o.shadow_pen, o.white_pen, 1);
  }
  ReleaseDC(window, dc);
}

int16_t DRAW3DBORDER(HWND dialog, int16_t control_id, int16_t style, int16_t lines) {
  HWND control = GetDlgItem(dialog, control_id);
  if (!control) return 0;
  const std::string cls = class_of(control);
  RECT r = control_rect(dialog, control);
  HDC dc = GetDC(dialog);
  const bool three_d = three_d_mode();
  const bool known_style = style >= 0 && style <= 2;
  // The style matters only in three-dimensional mode; on two colours the branches below draw black
  // lines without looking at it. The context is released on this way out too.
  if (three_d && !known_style) return static_cast<int16_t>(ReleaseDC(dialog, dc));
  if (lstrcmpi(cls.c_str(), "edit") == 0) {
    r.top -= 1;
    r.left -= 2;
    // With the two lines above, the left side moves out 3 pixels, the top 2, the right and bottom
    // 1: (10,10)-(50,30) becomes (7,8)-(51,31).
    InflateRect(&r, 1, 1);
    if (three_d && known_style) style_frame(dc, r, style, lines);
    else if (!three_d) black_frame(dc, r);
  } else if (lstrcmpi(cls.c_str(), "button") == 0 &&
             (GetWindowLong(control, GWL_STYLE) & 0x0F) == BS_GROUPBOX) {
    // Lowers the top line so that it runs behind the title text, which starts 3 pixels above it.
    r.top += 5;
    // The group box gives way: the dialog paints the area behind it, then its frame and
    // title are drawn on the dialog itself.
    ShowWindow(control, SW_HIDE);
    // Repaints at once: a paint left waiting would come after the drawing below and wipe it out.
    UpdateWindow(dialog);
    char text[129] = "";
    GetWindowText(control, text, sizeof text);
    // The hidden control still knows its font; 0 means it uses the system font, and the context's
    // own is kept.
    const HFONT font = static_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0));
    const HGDIOBJ old_font = font ? SelectObject(dc, font) : 0;
    if (three_d && known_style) style_frame(dc, r, style, lines);
    else if (!three_d) black_frame(dc, r);
    const COLORREF old_bk = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // The spaces leave a gap in the frame line on both sides of the title.
    const std::string title = std::string(" ") + text + " ";
    const DWORD extent = GetTextExtent(dc, title.c_str(), static_cast<int>(title.size()));
    // With the frame at left 20, top 45 and an extent of 60 by 16, the title fills
    // (30,42)-(90,58).
    RECT t{r.left + 10, r.top - 3, r.left + 10 + LOWORD(extent), r.top - 3 + HIWORD(extent)};
    DrawText(dc, title.c_str(), -1, &t, DT_SINGLELINE | DT_NOPREFIX);
    SetBkColor(dc, old_bk);
    if (old_font) SelectObject(dc, old_font);
  } else if (three_d) {
    InflateRect(&r, 1, 1);
    if (known_style) style_frame(dc, r, style, lines);
  } else if (lstrcmpi(cls.c_str(), "button") != 0) {
    // Without three-dimensional mode, buttons other than group boxes get no frame.
    black_frame(dc, r);
  }
  return static_cast<int16_t>(ReleaseDC(dialog, dc));
}

void DRAW3DSHADOW(HWND dialog, int16_t control_id) {
  if (!three_d_mode()) return;
  HWND control = GetDlgItem(dialog, control_id);
  if (!control) return;
  const RECT r = control_rect(dialog, control);
  HDC dc = GetDC(dialog);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // The shadow is half an average character wide: 4 pixels for a width of 8.
  const int s = tm.tmAveCharWidth / 2;
  const bool group = lstrcmpi(class_of(control).c_str(), "button") == 0 &&
                     (GetWindowLong(control, GWL_STYLE) & 0x0F) == BS_GROUPBOX;
  // A group box's right-hand shadow starts four shadow widths down instead of one.
  const int k = group ? 4 : 1;
  const HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // The two strips meet in the corner below and right of the control.
  Rectangle(dc, r.left + s, r.bottom, r.right, r.bottom + s);
  Rectangle(dc, r.right, r.top + s * k, r.right + s, r.bottom + s);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
}

int16_t KDFORMFRAME(HWND window) {
  HDC dc = GetDC(window);
  // These pens belong to this call, so the frame depends neither on the shared set nor on the
  // display mode.
  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  RECT r;
  GetClientRect(window, &r);
  const HGDIOBJ old = SelectObject(dc, white);
  line_frame(dc, r, white, shadow, 1);
  InflateRect(&r, -3, -3);
  line_frame(dc, r, shadow, white, 1);
  // The pens must be out of the context before they are deleted.
  SelectObject(dc, old);
  DeleteObject(white);
  DeleteObject(shadow);
  return static_cast<int16_t>(ReleaseDC(window, dc));
}

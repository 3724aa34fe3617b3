// The shared brushes and pens of the drawing helpers.
#include "dialogs/draw3d.h"

#include <initializer_list>

namespace kordin::dialogs {
namespace {

// One set serves every caller of drawing_objects(), so callers must not delete these handles.
DrawingObjects g_objects{};
bool g_made = false;
bool g_three_d = false;

}  // namespace

void create_drawing_objects() {
  // The accessors below call this each time, so it must cost nothing once the set exists. The
  // system colours are read only when the set is made.
  if (g_made) return;
  HDC screen = GetDC(0);
  g_three_d = GetDeviceCaps(screen, NUMCOLORS) > 2;
  ReleaseDC(0, screen);
  g_objects.face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  g_objects.white = CreateSolidBrush(RGB(255, 255, 255));
  g_objects.blue = CreateSolidBrush(RGB(0, 0, 255));
  g_objects.shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  g_objects.white_pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  g_objects.black_pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  g_objects.shadow_pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  g_made = true;
}

bool delete_drawing_objects() {
  if (!g_made) return false;
  for (HGDIOBJ o : {g_objects.face, g_objects.white, g_objects.blue, g_objects.shadow,
                    g_objects.white_pen, g_objects.black_pen, g_objects.shadow_pen})
    DeleteObject(o);
  // Cleared handles and flag let the next accessor call build a fresh set.
  g_objects = DrawingObjects{};
  g_made = false;
  return true;
}

bool three_d_mode() {
  // The flag is worked out only while the objects are made, so they must exist before it is read.
  create_drawing_objects();
  return g_three_d;
}

const DrawingObjects& drawing_objects() {
  create_drawing_objects();
  return g_objects;
}

void line_frame(HDC dc, RECT r, HPEN top_left, HPEN bottom_right, int lines) {
  r.right -= 1;  // the last pixel column and row
  r.bottom -= 1;
  const HGDIOBJ old = SelectObject(dc, top_left);
  for (int i = 0; i < lines; ++i) {
    SelectObject(dc, top_left);
    // One path goes round from the top right corner, changing pens at the bottom left. LineTo
    // leaves out its end point, which the next line then draws; the last one ends where the first
    // began.
    MoveTo(dc, r.right, r.top);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.left, r.bottom);
    SelectObject(dc, bottom_right);
    LineTo(dc, r.right, r.bottom);
    LineTo(dc, r.right, r.top);
    // With two lines, (10,10)-(30,30) is drawn from 10 to 29, then from 9 to 30.
    InflateRect(&r, 1, 1);
  }
  SelectObject(dc, old);
}

}  // namespace kordin::dialogs

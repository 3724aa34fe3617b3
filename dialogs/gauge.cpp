// The progress gauge: a bar filled from the left to the percentage done.
#include "dialogs/draw3d.h"

namespace kordin::dialogs {

void draw_gauge(HWND dialog, int control_id, int percent) {
  HWND control = GetDlgItem(dialog, control_id);
  if (!control) return;
  RECT r;
  GetWindowRect(control, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  // The window rectangle is in screen coordinates, while the dialog's DC draws in client
  // coordinates.
  ScreenToClient(dialog, &b);
  RECT bar{a.x, a.y, b.x, b.y};
  InflateRect(&bar, -2, -1);
  // The percentage is not clamped, so callers must keep it within 0 to 100. For a bar 100 wide, 25
  // gives a part 25 wide, which the next call widens to 27.
  RECT part{bar.left, bar.top, bar.left + percent * (bar.right - bar.left) / 100, bar.bottom};
  InflateRect(&part, 1, 1);
  HDC dc = GetDC(dialog);
  const DrawingObjects& o = drawing_objects();
  if (three_d_mode()) {
    FillRect(dc, &part, o.blue);
    FrameRect(dc, &part, o.blue);
  } else {
    line_frame(dc, bar, o.black_pen, o.black_pen, 1);
    line_frame(dc, part, o.black_pen, o.black_pen, 1);
  }
  ReleaseDC(dialog, dc);
}

}  // namespace kordin::dialogs

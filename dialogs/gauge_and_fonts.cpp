// The progress gauge and font measurement.
#include "dialogs/draw3d.h"

namespace kordin::dialogs {
namespace {

// Holds the latest measurement for last_font_metrics, so a layout can read it again without
// creating another font.
FontMetrics g_last;

}  // namespace

void draw_gauge(HWND dialog, int control_id, int percent) {
  HWND control = GetDlgItem(dialog, control_id);
  if (!control) return;
  RECT r;
  GetWindowRect(control, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  RECT bar{a.x, a.y, b.x, b.y};
  // Keeps the bar inside the control's edge, two units in at the sides and one at top and bottom.
  InflateRect(&bar, -2, -1);
  // Multiplying before dividing keeps the precision: 50 percent of 180 is 9000 / 100 = 90, whereas
  // percent / 100 first would give 0.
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

// Integer division drops the fraction: an average width of 8 gives 96 / 10 = 9.
int measured_char_width(int average_char_width) { return average_char_width * 12 / 10; }

FontMetrics measure_font(int point_height, const char* face, int weight, bool italic) {
  // Without a focus window this is null, and GetDC then returns the DC of the screen.
  HWND focus = GetFocus();
  HDC dc = GetDC(focus);
  // Any height but 0 uses the caller's face, weight and slant; 0 takes the System font at normal
  // weight.
  HFONT font = point_height != 0
                   ? CreateFont(-point_height, 0, 0, 0, weight, italic ? 1 : 0, 0, 0, ANSI_CHARSET,
                                0, 0, 0, 0, face ? face : "")
                   : CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "System");
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // Puts the old font back first, since a font still selected into a DC must not be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(focus, dc);
  g_last.char_height = tm.tmHeight;
  g_last.external_leading = tm.tmExternalLeading;
  g_last.char_width = measured_char_width(tm.tmAveCharWidth);
  return g_last;
}

FontMetrics measure_system_font() { return measure_font(0, nullptr); }

const FontMetrics& last_font_metrics() { return g_last; }

}  // namespace kordin::dialogs

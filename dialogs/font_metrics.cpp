// Font measurement: the character cell the dialogs lay themselves out by.
#include "dialogs/draw3d.h"

namespace kordin::dialogs {
namespace {

// Overwritten by each measurement; last_font_metrics returns a reference to it, so a held
// reference changes with the next one.
FontMetrics g_last;

}  // namespace

// Adds a fifth in integer arithmetic, rounding down: 7 gives 84 / 10 = 8.
int measured_char_width(int average_char_width) { return average_char_width * 12 / 10; }

FontMetrics measure_font(int point_height, const char* face, int weight, bool italic) {
  HWND focus = GetFocus();
  HDC dc = GetDC(focus);
  // A negative height asks for character height without internal leading; height 0 selects the
  // System font and ignores the other arguments.
  HFONT font = point_height != 0
                   ? CreateFont(-point_height, 0, 0, 0, weight, italic ? 1 : 0, 0, 0, ANSI_CHARSET,
                                0, 0, 0, 0, face ? face : "")
                   : CreateFont(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "System");
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // The font must be deselected before it can be deleted.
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

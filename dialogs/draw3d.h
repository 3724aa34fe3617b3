// Three-dimensional drawing for the engine's dialogs and for hosts that want their look:
// raised, sunken and etched frames, group-box titles, drop shadows, the progress gauge, and
// the measurement of fonts for the browse windows and editors. On a display of two colours
// the frames fall back to plain black lines or nothing.
#pragma once

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"
#include "kordin_win_kernel.h"

// The brush a dialog returns from WM_CTLCOLOR: the button face (with the context's
// background and brush origin set for it), or white without three-dimensional mode.
KORDIN_API HBRUSH CONTROL3DCOLOR(HWND dialog, HDC dc);
// Style 0: an etched frame 3 pixels inside the client area; 1: raised outside, sunken inside.
KORDIN_API void DRAW3DFRAME(HWND window, int16_t style);
// A frame round a dialog control: style 0 sunken, 1 raised, 2 etched (others draw nothing),
// `lines` lines thick. Returns the result of ReleaseDC.
KORDIN_API int16_t DRAW3DBORDER(HWND dialog, int16_t control_id, int16_t style, int16_t lines);
// A drop shadow below and to the right of a control.
KORDIN_API void DRAW3DSHADOW(HWND dialog, int16_t control_id);
// The loader's window frame: raised outside, sunken 3 pixels in, in every display mode.
KORDIN_API int16_t KDFORMFRAME(HWND window);

namespace kordin::dialogs {

// The library's shared brushes and pens, made at library load (and remade if a call comes
// after they were deleted). Three-dimensional mode is set when the display has more than
// two colours.
void create_drawing_objects();
// Deletes them; false when they were deleted already.
bool delete_drawing_objects();
bool three_d_mode();

struct DrawingObjects {
  HBRUSH face, white, blue, shadow;
  HPEN white_pen, black_pen, shadow_pen;
};
const DrawingObjects& drawing_objects();

// The gauge: the bar of control `control_id`, filled `percent` from the left.
void draw_gauge(HWND dialog, int control_id, int percent);

// What the last measurement found. Line height is height + external leading.
struct FontMetrics {
  int char_width = 0;   // average character width x 1.2, cut to an integer
  int char_height = 0;
  int external_leading = 0;
};
// Measures a font on the focus window's context (the screen's without a focus): with
// point_height 0 the "System" font, else `face` at that height with the weight and italic
// flag given (the current work area's). The result is also kept as the last measurement.
FontMetrics measure_font(int point_height, const char* face, int weight = FW_NORMAL,
                         bool italic = false);
FontMetrics measure_system_font();
const FontMetrics& last_font_metrics();
// The character width for an average character width: integer part of average x 1.2.
int measured_char_width(int average_char_width);

// Draws a line frame: `lines` lines, top-left pen then bottom-right pen, growing outwards.
void line_frame(HDC dc, RECT r, HPEN top_left, HPEN bottom_right, int lines);

// The private message a dialog with the three-dimensional look posts itself from WM_PAINT:
// its frames are drawn once its controls have painted, over them.
constexpr UINT kDrawDecoration = 1124;
// Answers the two messages such a dialog handles alike: WM_CTLCOLOR (its controls on the
// dialog's face colour) and WM_PAINT (which posts kDrawDecoration). True, with the dialog
// procedure's `answer`, for those two; false for any other message.
bool three_d_dialog_message(HWND dialog, UINT message, WPARAM wparam, BOOL& answer);

}  // namespace kordin::dialogs

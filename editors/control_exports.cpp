// KDCTLLENGTH, KDCTLPENWIDTH, KDCTLSTYLE, KDCTLGRAYSET and KDCTLGRAYRESET: helpers for the
// controls of a host's forms.
#include <cstring>

#include "editors/editors_layer.h"
#include "editors/memo_editor.h"
#include "engine/seams.h"
#include "engine/engine_state.h"
#include "engine/fields.h"
#include "engine/library.h"
#include "engine/task_settings.h"
#include "kordin.h"
#include "platform/vbrun/host_services.h"

namespace kordin::editors {
namespace {

constexpr uint16_t kContainerSelector = 4096;
constexpr uint16_t kFirstVersionWithContainers = 256;  // versions above 1.0
constexpr COLORREF kGrayText = RGB(0x80, 0x80, 0x80);

// Read once by install_editors_layer, so it holds the user's own colour only if that runs before
// the first KDCTLGRAYSET.
COLORREF g_saved_gray_text = 0;

void set_gray_text(COLORREF colour) {
  // Without a colour display both the grey set and the reset leave the system untouched.
  if (!engine::engine().colour_display) return;
  const int index = COLOR_GRAYTEXT;
  // SetSysColors changes the colour for every running program, not just the host, so a set lasts
  // until the matching reset.
  SetSysColors(1, &index, &colour);
}

// Where a border goes: the window to draw on and the control's rectangle in its client area.
struct BorderPlace {
  HWND container = 0;
  RECT rect{};
};

// Controls with a window are measured on screen and mapped into the container; controls without
// one report their own rectangle. False means there is nowhere to draw, and `place` may then be
// half filled.
bool place_of(int32_t control, BorderPlace& place) {
  if (HWND window = vbrun::control_window(control)) {
    if (vbrun::host_version() > kFirstVersionWithContainers)
      place.container = vbrun::control_window(vbrun::related_control(control, kContainerSelector));
    // Reached with no container when the host is too old to be asked or its answer has no window;
    // the direct parent serves instead.
    if (!place.container) place.container = GetParent(window);
    if (!place.container) return false;
    char class_name[16] = {};
    GetClassName(window, class_name, sizeof class_name);
    GetWindowRect(window, &place.rect);
    // A RECT is laid out as two POINTs, hence the count of 2: both corners go from screen to
    // client coordinates.
    MapWindowPoints(0, place.container, reinterpret_cast<POINT*>(&place.rect), 2);
    if (engine::engine().colour_display && lstrcmpi(class_name, "edit") == 0) OffsetRect(&place.rect, -2, -1);
    return true;
  }
  // A control without a window has no parent window to fall back on, so a missing container ends
  // the attempt.
  RECT16 r{};
  place.container = vbrun::control_window(vbrun::related_control(control, kContainerSelector));
  if (!place.container || !vbrun::control_rectangle(control, &r)) return false;
  place.rect = RECT{r.left, r.top, r.right, r.bottom};
  return true;
}

// One pass: top and left in `first`, bottom and right in `second`.
void border_pass(HDC dc, const RECT& rect, HPEN first, HPEN second) {
  // RECT's right and bottom lie just outside the area, so the last pixels are one less.
  const int l = rect.left, t = rect.top, r = rect.right - 1, b = rect.bottom - 1;
  SelectObject(dc, first);
  MoveTo(dc, r, t);
  LineTo(dc, l, t);
  LineTo(dc, l, b);
  SelectObject(dc, second);
  // Continues from the bottom left, where the first pen stopped. LineTo leaves its end pixel
  // undrawn, so that corner takes the second pen while the top right keeps the first.
  LineTo(dc, r, b);
  LineTo(dc, r, t);
}

void draw_border(HDC dc, RECT rect, int style, int passes) {
  const bool colour = engine::engine().colour_display;
  HPEN shadow = CreatePen(PS_SOLID, 1, colour ? GetSysColor(COLOR_BTNSHADOW) : RGB(0x82, 0x82, 0x82));
  HPEN face = CreatePen(PS_SOLID, 1, colour ? GetSysColor(COLOR_BTNFACE) : RGB(0xC2, 0xC2, 0xC2));
  const auto white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  const HGDIOBJ old = SelectObject(dc, white);
  // Starts one pixel outside the control and grows with each pass: for 10,10,50,30 the first lines
  // run at x 9 and 50, the next at x 8 and 51.
  InflateRect(&rect, 1, 1);
  if (style == 2) {
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
    OffsetRect(&rect, 1, 1);
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  } else if (style == 0 || style == 1 || style == 3) {
    HPEN first = style == 0 ? shadow : style == 1 ? white : face;
    HPEN second = style == 0 ? white : style == 1 ? shadow : face;
    for (int i = 0; i < passes; ++i) {
      border_pass(dc, rect, first, second);
      InflateRect(&rect, 1, 1);
    }
  }
  // A pen still selected into a device context must not be deleted, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(shadow);
  DeleteObject(face);
}

}  // namespace

void install_editors_layer() {
  g_saved_gray_text = GetSysColor(COLOR_GRAYTEXT);
  engine::set_window_class_procedure(engine::kMemoEditClass, KDMEMOPROCEDURE);
  engine::add_close_step(free_memo_caption);
}

}  // namespace kordin::editors

using namespace kordin;

KORDIN_API int16_t KDCTLLENGTH(const char* field) {
  engine::ExportCall call;
  const int16_t previous = engine::engine().current_area;
  int16_t result = 0;
  {
    engine::FieldArgument argument(field);
    if (argument.valid()) {
      SendMessage(GetFocus(), EM_LIMITTEXT, argument.descriptor().length, 0);
      result = -1;
    }
  }
  // Restored after the inner block, so the field argument is already destroyed when the caller's
  // work area returns.
  engine::engine().current_area = previous;
  return result;
}

KORDIN_API int16_t KDCTLPENWIDTH(int16_t width) {
  engine::ExportCall call;
  // Out-of-range widths become 2 rather than an error; KDCTLSTYLE later uses the stored value as
  // its number of passes.
  if (width < 1 || width > 3) width = 2;
  engine::current_task_settings().control_pen_width = width;
  return width;
}

KORDIN_API int16_t KDCTLSTYLE(int32_t control, int16_t style) {
  engine::ExportCall call;
  editors::BorderPlace place;
  if (!editors::place_of(control, place)) return 0;
  HDC dc = GetDC(place.container);
  editors::draw_border(dc, place.rect, style, engine::current_task_settings().control_pen_width);
  ReleaseDC(place.container, dc);
  return -1;
}

KORDIN_API void KDCTLGRAYSET(void) {
  engine::ExportCall call;
  editors::set_gray_text(editors::kGrayText);
}

KORDIN_API void KDCTLGRAYRESET(void) {
  engine::ExportCall call;
  editors::set_gray_text(editors::g_saved_gray_text);
}

// The device context record shared by the drawing files.
#pragma once

#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_region cairo_region_t;

namespace kordin::gdi {

struct DcState {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  COLORREF text_colour, bk_colour;
  int bk_mode;
  UINT align;
  int rop2;
  POINT pos, brush_org, viewport;
};

struct Dc {
  DcSetup setup;
  cairo_t* cr = nullptr;
  cairo_region_t* clip = nullptr;  // device rectangles; null when the whole surface is open
  HBITMAP bitmap = 0;              // memory contexts: the selected bitmap
  DcState s{};
  std::vector<std::pair<DcState, cairo_region_t*>> saved;
  ~Dc();
};

Dc* find_dc(HDC dc);
// Sets the cairo context's clip and transform from the record (after any change to them).
void apply_clip(Dc& dc);
// The colour the device shows (black or white on a monochrome device).
COLORREF shown(const Dc& dc, COLORREF colour);
void set_source(Dc& dc, COLORREF colour);
// Notes a figure in the context's log, in logical coordinates.
void note(Dc& dc, DrawKind kind, RECT rect, COLORREF colour, const std::string& text = {});
// Fills a logical rectangle (right and bottom excluded) with a colour, honouring the ROP.
void fill_pixels(Dc& dc, RECT r, COLORREF colour);
// The brush colour, or false for a null brush.
bool brush_colour(HBRUSH brush, COLORREF& colour);

}  // namespace kordin::gdi

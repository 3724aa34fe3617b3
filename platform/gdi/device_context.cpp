// Device contexts: opening and closing, attributes, saved states, clipping, object selection
// and the device's capabilities.
#include <cairo.h>

#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/handle_table.h"

namespace kordin::gdi {
namespace {

// Keeps the open device contexts in one handle table and manages what each holds: a surface
// reference, a Cairo context, a clip region, selected objects and a stack of saved states. Calls
// look up the record by handle and return zero or false when there is none. Clips are stored in
// device coordinates and drawing is done in logical ones, so a change to the clip or viewport has
// to be followed by apply_clip, which rebuilds both in Cairo. Selected objects are counted by hold
// and release_selected, and the two must stay in balance.
gdi::HandleTable<Dc>& table() {
  // The table is never deleted, so it remains usable while static objects are being destroyed at
  // exit.
  static auto* t = new gdi::HandleTable<Dc>(0x8000, 0xFFFE);
  return *t;
}

// The starting pen, brush and font are stock objects, which hold does not count, so no hold is
// needed here.
DcState initial_state() {
  DcState s{};
  s.pen = GetStockObject(BLACK_PEN);
  s.brush = GetStockObject(WHITE_BRUSH);
  s.font = GetStockObject(SYSTEM_FONT);
  s.text_colour = RGB(0, 0, 0);
  s.bk_colour = RGB(255, 255, 255);
  s.bk_mode = OPAQUE;
  s.align = TA_LEFT | TA_TOP;
  s.rop2 = R2_COPYPEN;
  return s;
}

void hold(HGDIOBJ h) {
  if (GdiObject* o = find_object(h); o && !o->stock) ++o->selected;
}

// Empty or inverted rectangles are skipped. If none remain the region is empty, which lets nothing
// be drawn, unlike a null clip, which leaves the whole surface open.
cairo_region_t* region_of(const std::vector<RECT>& rects) {
  cairo_region_t* r = cairo_region_create();
  for (const RECT& v : rects) {
    cairo_rectangle_int_t c{v.left, v.top, v.right - v.left, v.bottom - v.top};
    if (c.width > 0 && c.height > 0) cairo_region_union_rectangle(r, &c);
  }
  return r;
}

// The context's clip as a region (the whole surface when it has none), for changing it.
cairo_region_t* editable_clip(Dc& dc) {
  if (!dc.clip) {
    cairo_rectangle_int_t all{0, 0, 1 << 15, 1 << 15};
    dc.clip = cairo_region_create_rectangle(&all);
  }
  return dc.clip;
}

// Converts a logical rectangle to device coordinates. With origin 100 and viewport 10, l = 0 and r
// = 20 give x = 110 and width 20; an inverted rectangle gets size zero.
cairo_rectangle_int_t device_rect(const Dc& dc, int l, int t, int r, int b) {
  const int ox = dc.setup.origin_x + dc.s.viewport.x, oy = dc.setup.origin_y + dc.s.viewport.y;
  return cairo_rectangle_int_t{l + ox, t + oy, std::max(r - l, 0), std::max(b - t, 0)};
}

}  // namespace

// Frees only the Cairo side, including the clips of states never restored; the counts on selected
// objects are given back in close_dc.
Dc::~Dc() {
  if (cr) cairo_destroy(cr);
  if (clip) cairo_region_destroy(clip);
  for (auto& entry : saved)
    if (entry.second) cairo_region_destroy(entry.second);
  if (setup.surface) cairo_surface_destroy(setup.surface);
}

Dc* find_dc(HDC dc) { return table().find(dc); }

HDC open_dc(const DcSetup& setup) {
  auto dc = std::make_unique<Dc>();
  dc->setup = setup;
  if (!dc->setup.surface) return 0;
  // The context takes its own reference, so the caller may drop its one as soon as this returns.
  cairo_surface_reference(dc->setup.surface);
  dc->cr = cairo_create(dc->setup.surface);
  if (setup.clip) dc->clip = region_of(setup.visible);
  dc->s = initial_state();
  Dc* raw = dc.get();
  const HDC handle = table().add(std::move(dc));
  // The table owns the record by now, so `raw` is used only if adding it succeeded.
  if (handle) apply_clip(*raw);
  return handle;
}

bool close_dc(HDC handle) {
  // The callback runs while the handle still finds the context, so it can look it up. The record
  // is taken out of the table only afterwards.
  if (Dc* open = find_dc(handle); open && open->setup.closing) open->setup.closing(handle);
  auto dc = table().take(handle);
  if (!dc) return false;
  for (HGDIOBJ h : {dc->s.pen, dc->s.brush, dc->s.font}) release_selected(h);
  // Each saved state holds its objects separately, so an object selected at three levels is
  // released three times.
  for (auto& s : dc->saved)
    for (HGDIOBJ h : {s.first.pen, s.first.brush, s.first.font}) release_selected(h);
  if (dc->bitmap) release_selected(dc->bitmap);
  if (dc->setup.surface) cairo_surface_flush(dc->setup.surface);
  return true;
}

HWND dc_window(HDC handle) {
  Dc* dc = find_dc(handle);
  return dc ? dc->setup.window : 0;
}

cairo_surface_t* dc_surface(HDC handle) {
  Dc* dc = find_dc(handle);
  return dc ? dc->setup.surface : nullptr;
}

// Detaches a log from the contexts that write to it. This has to happen before the log is
// destroyed, since note follows the pointer whenever it is set.
void forget_log(const DrawLog* log) {
  table().each([&](uint16_t, Dc& dc) {
    if (dc.setup.log == log) dc.setup.log = nullptr;
  });
}

void apply_clip(Dc& dc) {
  cairo_t* cr = dc.cr;
  // The clip rectangles are in device coordinates, so the matrix is reset before they are added
  // and the origin is applied only after clipping. Translating first would shift the clip as well.
  cairo_identity_matrix(cr);
  cairo_reset_clip(cr);
  if (dc.clip) {
    const int n = cairo_region_num_rectangles(dc.clip);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(dc.clip, i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    // An empty region must hide everything, so a rectangle without area becomes the clip.
    if (n == 0) cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
  }
  cairo_translate(cr, dc.setup.origin_x + dc.s.viewport.x, dc.setup.origin_y + dc.s.viewport.y);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

COLORREF device_colour(int colours, COLORREF c) {
  c &= 0xFFFFFF;
  if (colours != 2) return c;
  // Weighted brightness from 0 to 255: pure red gives 76 and turns black, pure green gives 150 and
  // turns white. Exactly 128 is still black.
  const int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
  return lum > 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

COLORREF shown(const Dc& dc, COLORREF colour) { return device_colour(dc.setup.colours, colour); }

void set_source(Dc& dc, COLORREF colour) {
  const COLORREF c = shown(dc, colour);
  cairo_set_source_rgb(dc.cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void note(Dc& dc, DrawKind kind, RECT rect, COLORREF colour, const std::string& text) {
  if (dc.setup.log) dc.setup.log->add(DrawRecord{kind, rect, text, colour});
}

// On false, `colour` is left as the caller set it.
bool brush_colour(HBRUSH brush, COLORREF& colour) {
  GdiObject* o = find_object(brush, ObjectKind::kBrush);
  if (!o || o->style == BS_NULL) return false;
  colour = o->colour;
  return true;
}

}  // namespace kordin::gdi

using namespace kordin::gdi;

BOOL DeleteDC(HDC dc) { return close_dc(dc) ? TRUE : FALSE; }

int SaveDC(HDC handle) {
  Dc* dc = find_dc(handle);
  if (!dc) return 0;
  // The saved state gets its own copy of the clip, because later clip calls change the current
  // region in place.
  cairo_region_t* c = dc->clip ? cairo_region_copy(dc->clip) : nullptr;
  dc->saved.emplace_back(dc->s, c);
  // The objects are now in use twice, by the current state and the saved one, so they are counted
  // again.
  for (HGDIOBJ h : {dc->s.pen, dc->s.brush, dc->s.font}) hold(h);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved) {
  Dc* dc = find_dc(handle);
  if (!dc || dc->saved.empty()) return FALSE;
  const int n = static_cast<int>(dc->saved.size());
  // A negative number counts back from the newest save: with three saved, -1 means level 3 and -3
  // means level 1. A positive number is the level SaveDC returned.
  const int level = saved < 0 ? n + saved + 1 : saved;
  if (level < 1 || level > n) return FALSE;
  // Newer saves than the wanted one are discarded, and their objects and clips with them.
  while (static_cast<int>(dc->saved.size()) > level) {
    auto& top = dc->saved.back();
    for (HGDIOBJ h : {top.first.pen, top.first.brush, top.first.font}) release_selected(h);
    if (top.second) cairo_region_destroy(top.second);
    dc->saved.pop_back();
  }
  auto entry = dc->saved.back();
  dc->saved.pop_back();
  for (HGDIOBJ h : {dc->s.pen, dc->s.brush, dc->s.font}) release_selected(h);
  // The entry's holds and its clip region pass to the current state, so neither is released or
  // copied here.
  dc->s = entry.first;
  if (dc->clip) cairo_region_destroy(dc->clip);
  dc->clip = entry.second;
  apply_clip(*dc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  Dc* dc = find_dc(handle);
  GdiObject* o = find_object(object);
  if (!dc || !o || o->doomed) return 0;
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case ObjectKind::kPen: slot = &dc->s.pen; break;
    case ObjectKind::kBrush: slot = &dc->s.brush; break;
    case ObjectKind::kFont: slot = &dc->s.font; break;
    case ObjectKind::kBitmap: {
      if (dc->setup.kind != DcKind::kMemory) return 0;
      const HGDIOBJ old = dc->bitmap;
      hold(object);
      // The new surface is referenced before the old one is let go, so selecting the bitmap that
      // is already selected cannot free its surface in between.
      cairo_surface_reference(o->surface);
      cairo_destroy(dc->cr);
      cairo_surface_destroy(dc->setup.surface);
      dc->setup.surface = o->surface;
      dc->cr = cairo_create(o->surface);
      dc->setup.width = cairo_image_surface_get_width(o->surface);
      dc->setup.height = cairo_image_surface_get_height(o->surface);
      // The new Cairo context starts with no clip and no transform, so both are set again from the
      // record.
      apply_clip(*dc);
      dc->bitmap = object;
      if (old) release_selected(old);
      return old;
    }
  }
  const HGDIOBJ old = *slot;
  // Held before the old object is released, so selecting the same object again never drops its
  // count to zero on the way.
  hold(object);
  *slot = object;
  release_selected(old);
  return old;
}

int GetDeviceCaps(HDC handle, int index) {
  Dc* dc = find_dc(handle);
  if (!dc) return 0;
  const DcSetup& s = dc->setup;
  const int colours = s.colours;
  switch (index) {
    case TECHNOLOGY: return s.kind == DcKind::kPrinter ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return s.width;
    case VERTRES: return s.height;
    // Pixels to whole millimetres, at 25.4 to the inch: 640 pixels at 96 dpi give 640 * 254 / 960
    // = 169, rounded down.
    case HORZSIZE: return s.width * 254 / (s.dpi * 10);
    case VERTSIZE: return s.height * 254 / (s.dpi * 10);
    case BITSPIXEL: return colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    case PLANES: return 1;
    case NUMCOLORS: return colours;
    case NUMBRUSHES: return -1;
    case NUMPENS: return colours;
    case NUMFONTS: return 0;
    case ASPECTX: case ASPECTY: return 36;
    case LOGPIXELSX: case LOGPIXELSY: return s.dpi;
    case SIZEPALETTE: return 0;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0080;  // bit blocks, bitmaps, stretch
    default: return 0;
  }
}

COLORREF SetTextColor(HDC h, COLORREF c) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  const COLORREF old = dc->s.text_colour;
  // Only the three colour bytes are kept; the top byte is dropped.
  dc->s.text_colour = c & 0xFFFFFF;
  return old;
}
COLORREF GetTextColor(HDC h) {
  Dc* dc = find_dc(h);
  return dc ? dc->s.text_colour : 0;
}
COLORREF SetBkColor(HDC h, COLORREF c) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  const COLORREF old = dc->s.bk_colour;
  dc->s.bk_colour = c & 0xFFFFFF;
  return old;
}
COLORREF GetBkColor(HDC h) {
  Dc* dc = find_dc(h);
  return dc ? dc->s.bk_colour : 0;
}
int SetBkMode(HDC h, int mode) {
  Dc* dc = find_dc(h);
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  const int old = dc->s.bk_mode;
  dc->s.bk_mode = mode;
  return old;
}
int GetBkMode(HDC h) {
  Dc* dc = find_dc(h);
  return dc ? dc->s.bk_mode : 0;
}
UINT SetTextAlign(HDC h, UINT align) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  const UINT old = dc->s.align;
  dc->s.align = align;
  return old;
}
UINT GetTextAlign(HDC h) {
  Dc* dc = find_dc(h);
  return dc ? dc->s.align : 0;
}
int SetROP2(HDC h, int mode) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  const int old = dc->s.rop2;
  dc->s.rop2 = mode;
  return old;
}
DWORD SetBrushOrg(HDC h, int x, int y) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  // The old origin is returned packed, x in the low 16 bits and y in the high: (10, 5) gives 5 *
  // 65536 + 10 = 327690.
  const DWORD old = static_cast<DWORD>(MAKELONG(dc->s.brush_org.x, dc->s.brush_org.y));
  dc->s.brush_org = POINT{x, y};
  return old;
}
DWORD GetBrushOrg(HDC h) {
  Dc* dc = find_dc(h);
  return dc ? static_cast<DWORD>(MAKELONG(dc->s.brush_org.x, dc->s.brush_org.y)) : 0;
}
DWORD SetViewportOrg(HDC h, int x, int y) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  const DWORD old = static_cast<DWORD>(MAKELONG(dc->s.viewport.x, dc->s.viewport.y));
  dc->s.viewport = POINT{x, y};
  // Only the transform moves. The clip keeps its place on the device, since it is stored in device
  // coordinates.
  apply_clip(*dc);
  return old;
}
DWORD GetViewportOrg(HDC h) {
  Dc* dc = find_dc(h);
  return dc ? static_cast<DWORD>(MAKELONG(dc->s.viewport.x, dc->s.viewport.y)) : 0;
}
// The requested mode is ignored and MM_TEXT stays in force, so a logical unit remains one pixel.
int SetMapMode(HDC h, int) { return find_dc(h) ? MM_TEXT : 0; }

int IntersectClipRect(HDC h, int l, int t, int r, int b) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  const cairo_rectangle_int_t rect = device_rect(*dc, l, t, r, b);
  cairo_region_t* keep = cairo_region_create_rectangle(&rect);
  // The clip can only shrink here. A context without one first gets a region of 32768 by 32768
  // pixels from editable_clip, so there is something to intersect.
  cairo_region_intersect(editable_clip(*dc), keep);
  cairo_region_destroy(keep);
  apply_clip(*dc);
  return cairo_region_is_empty(dc->clip) ? 1 : 2;  // NULLREGION or SIMPLEREGION
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
  Dc* dc = find_dc(h);
  if (!dc) return 0;
  const cairo_rectangle_int_t rect = device_rect(*dc, l, t, r, b);
  cairo_region_subtract_rectangle(editable_clip(*dc), &rect);
  apply_clip(*dc);
  // The result tells only empty from not empty: a clip that is still a single rectangle also
  // returns 3.
  return cairo_region_is_empty(dc->clip) ? 1 : 3;  // NULLREGION or COMPLEXREGION
}

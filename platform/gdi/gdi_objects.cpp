// The drawing-object table: stock objects, creation, deletion and queries.
#include "platform/gdi/gdi_objects.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi/fonts.h"
#include "platform/gdi/handle_table.h"

namespace kordin::gdi {
namespace {

// The table is made at first use and never freed, so handles still resolve while other statics are
// being destroyed at exit.
gdi::HandleTable<GdiObject>& table() {
  static auto* t = new gdi::HandleTable<GdiObject>(kFirstObject, kLastObject);
  return *t;
}

// Builds the object for one stock index, or returns null for an index that names none. The three
// lambdas set the kind and the fields that kind uses; the rest keep their GdiObject defaults. The
// result is marked stock, which is what keeps DeleteObject and release_selected from touching it.
GdiObject* make_stock(int index) {
  auto* o = new GdiObject;
  o->stock = true;
  auto brush = [&](COLORREF c, int style = BS_SOLID) {
    o->kind = ObjectKind::kBrush;
    o->colour = c;
    o->style = style;
  };
  auto pen = [&](COLORREF c, int style = PS_SOLID) {
    o->kind = ObjectKind::kPen;
    o->colour = c;
    o->style = style;
  };
  // A null face keeps the name that system_logfont() supplied; the pitch is replaced either way.
  auto font = [&](const char* face, int pitch) {
    o->kind = ObjectKind::kFont;
    o->logfont = system_logfont();
    if (face) std::strcpy(o->logfont.lfFaceName, face);
    o->logfont.lfPitchAndFamily = static_cast<BYTE>(pitch);
  };
  switch (index) {
    case WHITE_BRUSH: brush(RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: brush(RGB(192, 192, 192)); break;
    case GRAY_BRUSH: brush(RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: brush(RGB(64, 64, 64)); break;
    case BLACK_BRUSH: brush(RGB(0, 0, 0)); break;
    case NULL_BRUSH: brush(0, BS_NULL); break;
    case WHITE_PEN: pen(RGB(255, 255, 255)); break;
    case BLACK_PEN: pen(RGB(0, 0, 0)); break;
    case NULL_PEN: pen(0, PS_NULL); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: font(nullptr, FIXED_PITCH); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: font(nullptr, FIXED_PITCH); break;
    case ANSI_VAR_FONT:
      font("Helv", VARIABLE_PITCH);
      // By the LOGFONT convention a negative height asks for the height of the characters, not of
      // the whole cell.
      o->logfont.lfHeight = -12;
      break;
    default: delete o; return nullptr;
  }
  return o;
}

// Makes each stock object at its first request and then keeps it. The separate `made` flag also
// remembers indexes that gave null, so make_stock runs once per index. The range check must come
// before either array is read, since handles up to 0x011F reach here and the arrays are shorter
// than that range.
GdiObject* stock(int index) {
  static GdiObject* objects[SYSTEM_FIXED_FONT + 1] = {};
  static bool made[SYSTEM_FIXED_FONT + 1] = {};
  if (index < 0 || index > SYSTEM_FIXED_FONT) return nullptr;
  if (!made[index]) {
    objects[index] = make_stock(index);
    made[index] = true;
  }
  return objects[index];
}

}  // namespace

HGDIOBJ add_object(std::unique_ptr<GdiObject> o) { return table().add(std::move(o)); }

// Drops this object's reference to the surface; cairo frees the surface when the last reference
// goes.
GdiObject::~GdiObject() {
  if (surface) cairo_surface_destroy(surface);
}

// Splits the handle range: 0x0105 is stock index 5, while 0x0120 and up are looked up in the
// table. Zero and the small numbers used for system colours are below both ranges and give null.
GdiObject* find_object(HGDIOBJ handle) {
  if (handle >= kStockBase && handle < kFirstObject) return stock(handle - kStockBase);
  return table().find(handle);
}

// A live handle of another kind gives null, the same as an unused handle.
GdiObject* find_object(HGDIOBJ handle, ObjectKind kind) {
  GdiObject* o = find_object(handle);
  return o && o->kind == kind ? o : nullptr;
}

std::shared_ptr<const Font> font_of(HFONT handle) {
  GdiObject* o = find_object(handle, ObjectKind::kFont);
  if (!o) o = find_object(kStockBase + SYSTEM_FONT);
  if (!o->font) o->font = resolve_font(o->logfont, o->code_page);
  return o->font;
}

// Undoes one selection and must be paired with the increment made when the object was selected.
// The count stops at zero, and stock objects are skipped.
void release_selected(HGDIOBJ handle) {
  GdiObject* o = find_object(handle);
  if (!o || o->stock) return;
  if (o->selected > 0) --o->selected;
  // The pointer that take() returns is dropped here, which destroys the object and frees its slot.
  if (o->selected == 0 && o->doomed) table().take(handle);
}

}  // namespace kordin::gdi

using namespace kordin::gdi;

// The handle is formed only after stock() confirms that the index has an object; index 0 gives
// 0x0100, so 0 can mean failure.
HGDIOBJ GetStockObject(int index) {
  return stock(index) ? static_cast<HGDIOBJ>(kStockBase + index) : 0;
}

// Widths below 1 become 1. The mask keeps the red, green and blue bytes and drops the top byte, so
// 0x02FF0000 is stored as 0x00FF0000.
HPEN CreatePen(int style, int width, COLORREF colour) {
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjectKind::kPen;
  o->style = style;
  o->width = width < 1 ? 1 : width;
  o->colour = colour & 0xFFFFFF;
  return add_object(std::move(o));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : 0;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjectKind::kBrush;
  o->style = BS_SOLID;
  o->colour = colour & 0xFFFFFF;
  return add_object(std::move(o));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return 0;
  // This hands out the shared stock handle, so a later DeleteObject on it succeeds without
  // removing anything.
  if (brush->lbStyle == BS_NULL) return GetStockObject(NULL_BRUSH);
  return CreateSolidBrush(brush->lbColor);  // hatched and pattern brushes draw solid
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return 0;
  auto o = std::make_unique<GdiObject>();
  o->kind = ObjectKind::kFont;
  o->logfont = *font;
  // The caller's name may fill the whole array, so the last byte is forced to zero before the name
  // is used as a string.
  o->logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return add_object(std::move(o));
}

namespace kordin::gdi {
UINT font_code_page(HFONT font) {
  const GdiObject* o = find_object(font, ObjectKind::kFont);
  return o ? o->code_page : 0;
}
}  // namespace kordin::gdi

HFONT CreateCodePageFont(const LOGFONT* font, UINT code_page) {
  if (!font || !kordin::gdi::known_text_code_page(code_page)) return 0;
  const HFONT made = CreateFontIndirect(font);
  if (GdiObject* o = find_object(made, ObjectKind::kFont)) o->code_page = code_page;
  return made;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strike_out, BYTE charset, BYTE out_precision,
                 BYTE clip_precision, BYTE quality, BYTE pitch_and_family, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strike_out;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = out_precision;
  lf.lfClipPrecision = clip_precision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitch_and_family;
  // The structure starts zeroed and the copy stops one byte short, so a long name is cut but still
  // terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// Stock objects report success and stay. A selected object is only marked, and its handle keeps
// working until release_selected brings the count to zero.
BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = find_object(object);
  if (!o || o->stock) return o ? TRUE : FALSE;
  if (o->selected > 0) {
    o->doomed = true;  // goes when the last context lets go of it
    return TRUE;
  }
  table().take(object);
  return TRUE;
}

BOOL UnrealizeObject(HGDIOBJ object) {
  // Brushes are realised at each use, aligned to the context's brush origin.
  return find_object(object) ? TRUE : FALSE;
}

// Copies the leading part of the structure that fits in `size` and returns that byte count; a null
// buffer gets the count alone. Pens and brushes are rebuilt from the stored fields, fonts are
// copied from the stored LOGFONT, and bitmaps give 0.
int GetObject(HGDIOBJ object, int size, void* buffer) {
  GdiObject* o = find_object(object);
  if (!o) return 0;
  switch (o->kind) {
    case ObjectKind::kPen: {
      LOGPEN p{static_cast<UINT>(o->style), POINT{o->width, 0}, o->colour};
      const int n = std::min<int>(size, sizeof p);
      if (buffer) std::memcpy(buffer, &p, n);
      return n;
    }
    case ObjectKind::kBrush: {
      LOGBRUSH b{static_cast<UINT>(o->style), o->colour, 0};
      const int n = std::min<int>(size, sizeof b);
      if (buffer) std::memcpy(buffer, &b, n);
      return n;
    }
    case ObjectKind::kFont: {
      const int n = std::min<int>(size, sizeof(LOGFONT));
      if (buffer) std::memcpy(buffer, &o->logfont, n);
      return n;
    }
    case ObjectKind::kBitmap: return 0;
  }
  return 0;
}

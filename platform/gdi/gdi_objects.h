// Drawing objects: pens, brushes, fonts and bitmaps under 16-bit handles. Stock objects have
// fixed handles and are never deleted. Object handles start at 0x0100, above the system
// colour numbers (index + 1) that a window class may give in place of a brush.
#pragma once

#include <memory>

#include "kordin_win_gdi.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::gdi {

class Font;

enum class ObjectKind { kPen, kBrush, kFont, kBitmap };

struct GdiObject {
  ObjectKind kind = ObjectKind::kPen;
  bool stock = false;
  int selected = 0;   // contexts that have it selected
  bool doomed = false;  // DeleteObject came while it was selected
  // pens and brushes
  int style = 0;      // PS_* or BS_*
  int width = 1;
  COLORREF colour = 0;
  // fonts
  LOGFONT logfont{};
  UINT code_page = 0;  // the text's code page; 0 is Windows-1252 (ANSI)
  std::shared_ptr<const Font> font;
  // bitmaps
  cairo_surface_t* surface = nullptr;
  ~GdiObject();
};

constexpr HGDIOBJ kStockBase = 0x0100;  // stock object n is kStockBase + n
constexpr HGDIOBJ kFirstObject = 0x0120;
constexpr HGDIOBJ kLastObject = 0x7FFF;

// The object of a handle (stock or made), or null.
GdiObject* find_object(HGDIOBJ handle);
GdiObject* find_object(HGDIOBJ handle, ObjectKind kind);
// The font object's resolved font (made on first use).
std::shared_ptr<const Font> font_of(HFONT handle);
// Puts a made object in the table; returns its handle (0 when full).
HGDIOBJ add_object(std::unique_ptr<GdiObject> object);
// Called when a context lets go of an object; deletes it if DeleteObject was waiting.
void release_selected(HGDIOBJ handle);

}  // namespace kordin::gdi

// Fonts through fontconfig and cairo. "System" (the stock system font and the face name
// "System" at its default height) is one fixed face from Debian's fonts-dejavu-core:
// DejaVu Sans Mono at 12 pixels, 7 pixels wide and 15 high. Other faces are found by
// fontconfig, the classic Windows names mapped to the DejaVu families.
#pragma once

#include <memory>
#include <string>

#include "kordin_win_gdi.h"

typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace kordin::gdi {

constexpr double kSystemFontPixels = 12.0;
constexpr const char* kSystemFace = "DejaVu Sans Mono";

// The code page a font object's text is read in: 0 for Windows-1252 (every font but those of
// CreateCodePageFont, and a handle that is no font).
UINT font_code_page(HFONT font);

// True for a code page a font's text may be read in: 0 (Windows-1252), 65001 (UTF-8) or a
// single-byte code page the platform has a table for.
bool known_text_code_page(UINT code_page);

class Font {
 public:
  Font(const LOGFONT& lf, UINT code_page);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  cairo_scaled_font_t* scaled() const { return scaled_; }
  const TEXTMETRIC& metrics() const { return metrics_; }
  const std::string& face() const { return face_; }
  bool underline() const { return underline_; }
  bool strike_out() const { return strike_; }
  // The font's text (ANSI, or the bytes of its code page) as UTF-8 for the font machinery.
  std::string utf8(const std::string& text) const;
  // Advance width of the font's text in pixels.
  int text_width(const std::string& text) const;

 private:
  cairo_scaled_font_t* scaled_ = nullptr;
  TEXTMETRIC metrics_{};
  std::string face_;
  bool underline_ = false, strike_ = false;
  UINT code_page_ = 0;
};

// The font a LOGFONT resolves to. Resolving (fontconfig's match, the face, the metrics) costs
// far more than drawing a line of text, and windows create the same fonts at every paint, so
// the most recently asked are kept and shared: a Font never changes once made.
std::shared_ptr<const Font> resolve_font(const LOGFONT& lf, UINT code_page = 0);

// The LOGFONT of the stock system font.
LOGFONT system_logfont();

}  // namespace kordin::gdi

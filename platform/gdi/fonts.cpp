// Fonts: a LOGFONT resolved through fontconfig to a cairo scaled font and its metrics.
#include "platform/gdi/fonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <utility>

#include "platform/gdi/ansi_text.h"
#include "platform/kernel/code_pages.h"

namespace kordin::gdi {
namespace {

// A face name as programs ask for it, compared without regard to case, and the family used in its
// place.
struct Alias {
  const char* windows;
  const char* family;
};

// Faces the engine and its hosts name, and the installed family that stands for each.
constexpr Alias kAliases[] = {
    {"System", kSystemFace},           {"Fixedsys", kSystemFace},
    {"Terminal", kSystemFace},         {"Courier", "DejaVu Sans Mono"},
    {"Courier New", "DejaVu Sans Mono"}, {"Helv", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},  {"Arial", "DejaVu Sans"},
    {"Helvetica", "DejaVu Sans"},      {"Tms Rmn", "DejaVu Serif"},
    {"MS Serif", "DejaVu Serif"},      {"Times New Roman", "DejaVu Serif"},
};

std::string family_for(const LOGFONT& lf) {
  const char* face = lf.lfFaceName;
  for (const auto& a : kAliases)
    if (strcasecmp(face, a.windows) == 0) return a.family;
  // With no face name, the low two bits of the pitch field decide between the monospaced and the
  // proportional family. A name that is not in the table goes to fontconfig as it is.
  if (!face[0]) return (lf.lfPitchAndFamily & 3) == FIXED_PITCH ? "DejaVu Sans Mono" : "DejaVu Sans";
  return face;
}

// Holds just for the default size. "System" with a height or width of its own takes the ordinary
// sizing path, with the same family through the alias table.
bool is_system(const LOGFONT& lf) {
  return strcasecmp(lf.lfFaceName, "System") == 0 && lf.lfHeight == 0 && lf.lfWidth == 0;
}

// Finds the nearest installed font; the caller owns the returned pattern. Weights narrow to two,
// bold from FW_SEMIBOLD up and regular below.
FcPattern* match(const std::string& family, int weight, bool italic) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, weight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions must come before the match, as they fill in the configured rules and
  // defaults it works from.
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern* m = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  return m;
}

// Scales x and y separately so a font can be narrowed or widened. The identity matrix makes one
// unit one pixel, and the caller destroys the result.
cairo_scaled_font_t* make_scaled(cairo_font_face_t* face, double sx, double sy) {
  cairo_matrix_t font_matrix, identity;
  cairo_matrix_init_scale(&font_matrix, sx, sy);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* o = cairo_font_options_create();
  // Whole-pixel advances keep text extents integral, as a raster device has them.
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_FULL);
  cairo_scaled_font_t* s = cairo_scaled_font_create(face, &font_matrix, &identity, o);
  cairo_font_options_destroy(o);
  return s;
}

int advance(cairo_scaled_font_t* s, const char* utf8) {
  cairo_text_extents_t t;
  cairo_scaled_font_text_extents(s, utf8, &t);
  return static_cast<int>(std::lround(t.x_advance));
}

// Every field of the LOGFONT, the face name up to its terminator.
std::string key_of(const LOGFONT& lf) {
  // Widening each field to long leaves no padding between them, so equal fonts give equal bytes.
  const long fields[] = {lf.lfHeight,         lf.lfWidth,       lf.lfEscapement,
                         lf.lfOrientation,    lf.lfWeight,      lf.lfItalic,
                         lf.lfUnderline,      lf.lfStrikeOut,   lf.lfCharSet,
                         lf.lfOutPrecision,   lf.lfClipPrecision, lf.lfQuality,
                         lf.lfPitchAndFamily};
  std::string key(reinterpret_cast<const char*>(fields), sizeof fields);
  // Stops at the terminator, so leftover bytes after the name don't make a second key, and stays
  // within the field when there is no terminator.
  key.append(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
  return key;
}

}  // namespace

std::shared_ptr<const Font> resolve_font(const LOGFONT& lf, UINT code_page) {
  constexpr size_t kKept = 32;
  static auto* recent = new std::deque<std::pair<std::string, std::shared_ptr<const Font>>>;
  const std::string key = key_of(lf) + '/' + std::to_string(code_page);
  for (auto it = recent->begin(); it != recent->end(); ++it) {
    if (it->first != key) continue;
    if (it != recent->begin()) {
      auto found = std::move(*it);
      recent->erase(it);
      recent->push_front(std::move(found));
    }
    return recent->front().second;
  }
  auto font = std::make_shared<const Font>(lf, code_page);
  recent->emplace_front(key, font);
  if (recent->size() > kKept) recent->pop_back();
  return font;
}

// Height and width stay zero, which together with the name is what is_system looks for.
LOGFONT system_logfont() {
  LOGFONT lf{};
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = FIXED_PITCH;
  std::strcpy(lf.lfFaceName, "System");
  return lf;
}

bool known_text_code_page(UINT code_page) {
  return code_page == 0 || code_page == kUtf8CodePage || kernel::code_page_table(static_cast<int>(code_page)) != nullptr;
}

Font::Font(const LOGFONT& lf, UINT code_page)
    : underline_(lf.lfUnderline != 0), strike_(lf.lfStrikeOut != 0), code_page_(code_page) {
  const bool system = is_system(lf);
  const std::string family = system ? kSystemFace : family_for(lf);
  const int weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  FcPattern* m = match(family, weight, lf.lfItalic != 0);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(m);
  FcChar8* got = nullptr;
  face_ = lf.lfFaceName[0] ? lf.lfFaceName : family;
  if (m && FcPatternGetString(m, FC_FAMILY, 0, &got) == FcResultMatch && !lf.lfFaceName[0])
    face_ = reinterpret_cast<const char*>(got);
  FcPatternDestroy(m);

  // Size: a negative height is the character (em) height, a positive one the cell height.
  double em = kSystemFontPixels;
  if (!system && lf.lfHeight != 0) {
    if (lf.lfHeight < 0) {
      em = -lf.lfHeight;
    } else {
      cairo_scaled_font_t* probe = make_scaled(face, 100, 100);
      cairo_font_extents_t e;
      cairo_scaled_font_extents(probe, &e);
      cairo_scaled_font_destroy(probe);
      em = lf.lfHeight * 100.0 / (e.ascent + e.descent);
    }
  }
  em = std::max(1.0, std::round(em));
  double sx = em;
  if (lf.lfWidth > 0) {
    cairo_scaled_font_t* probe = make_scaled(face, em, em);
    const int natural = advance(probe, "x");
    cairo_scaled_font_destroy(probe);
    if (natural > 0) sx = em * lf.lfWidth / natural;
  }
  scaled_ = make_scaled(face, sx, em);
  cairo_font_face_destroy(face);

  cairo_font_extents_t e;
  cairo_scaled_font_extents(scaled_, &e);
  TEXTMETRIC& tm = metrics_;
  tm.tmAscent = static_cast<int>(std::lround(e.ascent));
  tm.tmDescent = static_cast<int>(std::lround(e.descent));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<int>(em));
  tm.tmExternalLeading = std::max(0, static_cast<int>(std::lround(e.height)) - tm.tmHeight);
  tm.tmAveCharWidth = advance(scaled_, "x");
  tm.tmMaxCharWidth = std::max(static_cast<int>(std::lround(e.max_x_advance)), tm.tmAveCharWidth);
  tm.tmWeight = weight;
  tm.tmItalic = lf.lfItalic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  const bool fixed = advance(scaled_, "i") == advance(scaled_, "W");
  // The low bit set means a variable pitch font, as the original flags have it.
  tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | (fixed ? FF_MODERN : FF_SWISS));
  tm.tmCharSet = ANSI_CHARSET;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
}

Font::~Font() {
  if (scaled_) cairo_scaled_font_destroy(scaled_);
}

std::string Font::utf8(const std::string& text) const {
  if (code_page_ == 0 || code_page_ == 1252) return ansi_to_utf8(text);
  return text_to_utf8(text, code_page_);
}

int Font::text_width(const std::string& text) const {
  if (text.empty()) return 0;
  return advance(scaled_, utf8(text).c_str());
}

}  // namespace kordin::gdi

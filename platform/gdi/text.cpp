// Text: metrics, extents, TextOut with alignment and background modes, DrawText.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/gdi/ansi_text.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fonts.h"

namespace kordin::gdi {
namespace {

// A null text gives an empty string. A negative length reads up to the terminating NUL; otherwise
// exactly `length` bytes are taken, embedded NULs included.
std::string slice(LPCSTR text, int length) {
  if (!text) return {};
  return length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
}

// A run's glyphs placed from (0, 0) and its advance width: the text is converted and shaped
// once, for measuring and for drawing.
class ShapedRun {
 public:
  ShapedRun(const Font& font, const std::string& ansi) {
    if (ansi.empty()) return;
    const std::string utf8 = font.utf8(ansi);
    if (cairo_scaled_font_text_to_glyphs(font.scaled(), 0, 0, utf8.data(),
                                         static_cast<int>(utf8.size()), &glyphs_, &count_,
                                         nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
      glyphs_ = nullptr;
      count_ = 0;
      return;
    }
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font.scaled(), glyphs_, count_, &extents);
    width_ = static_cast<int>(std::lround(extents.x_advance));
  }
  ~ShapedRun() {
    if (glyphs_) cairo_glyph_free(glyphs_);
  }
  ShapedRun(const ShapedRun&) = delete;
  ShapedRun& operator=(const ShapedRun&) = delete;
  ShapedRun(ShapedRun&& other) noexcept
      : glyphs_(std::exchange(other.glyphs_, nullptr)), count_(std::exchange(other.count_, 0)),
        width_(other.width_) {}

  int width() const { return width_; }
  // Shows the glyphs with the run's origin on the baseline at (x, y).
  void show(cairo_t* cr, double x, double y) const {
    if (!count_) return;
    // The stored glyphs are shifted in place and shifted back after drawing, which saves a copy.
    // Although the method is const, one run must not be shown from two threads at once.
    for (int i = 0; i < count_; ++i) {
      glyphs_[i].x += x;
      glyphs_[i].y += y;
    }
    cairo_show_glyphs(cr, glyphs_, count_);
    for (int i = 0; i < count_; ++i) {
      glyphs_[i].x -= x;
      glyphs_[i].y -= y;
    }
  }

 private:
  cairo_glyph_t* glyphs_ = nullptr;
  int count_ = 0;
  int width_ = 0;
};

// Draws one run with its top-left corner at (x, y); underlines character `mark` if >= 0.
void draw_run(Dc& dc, const Font& font, int x, int y, const std::string& ansi,
              const ShapedRun& run, int mark) {
  const TEXTMETRIC& tm = font.metrics();
  const int width = run.width();
  // The background goes down before the glyphs, as it would otherwise cover them. It is filled
  // with R2_COPYPEN whatever the DC's drawing mode is, and that mode is then put back.
  if (dc.s.bk_mode == OPAQUE) {
    const int rop = dc.s.rop2;
    dc.s.rop2 = R2_COPYPEN;
    fill_pixels(dc, RECT{x, y, x + width, y + tm.tmHeight}, dc.s.bk_colour);
    dc.s.rop2 = rop;
  }
  cairo_t* cr = dc.cr;
  cairo_set_scaled_font(cr, font.scaled());
  // The options are set after the scaled font because cairo_set_scaled_font replaces the context's
  // font options with the font's own. A two-colour DC gets no antialiasing, since it has no greys
  // for smoothed edges.
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(
      o, dc.setup.colours == 2 ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  set_source(dc, dc.s.text_colour);
  run.show(cr, x, y + tm.tmAscent);
  // cairo_fill fills the whole current path, so the rules start from an empty one.
  cairo_new_path(cr);
  auto rule = [&](int from, int to, int row) {
    if (to > from) {
      cairo_rectangle(cr, from, row, to - from, 1);
      cairo_fill(cr);
    }
  };
  if (font.underline()) rule(x, x + width, y + tm.tmAscent + 1);
  // The strike-out lies a third of the ascent above the baseline: with an ascent of 12 it is row 8
  // of the cell.
  if (font.strike_out()) rule(x, x + width, y + tm.tmAscent - tm.tmAscent / 3);
  if (mark >= 0 && mark < static_cast<int>(ansi.size())) {
    // The text before the marked character is measured to find where its underline starts. For
    // "Save" with mark 2 the rule begins after "Sa" and is as wide as "v".
    const int from = x + font.text_width(ansi.substr(0, mark));
    rule(from, from + font.text_width(ansi.substr(mark, 1)), y + tm.tmAscent + 1);
  }
  note(dc, DrawKind::kText, RECT{x, y, x + width, y + tm.tmHeight}, dc.s.text_colour, ansi);
}

// Removes '&' prefixes: "&&" stands for '&', "&x" marks x. Returns the marked index or -1.
int strip_prefix(std::string& s) {
  std::string out;
  int mark = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && mark < 0) mark = static_cast<int>(out.size());
    }
    out += s[i];
  }
  s = out;
  return mark;
}

// One output line; `mark` is an index into this line's own text, or -1 when nothing in it is
// underlined.
struct Line {
  std::string text;
  int mark;
};

// Splits at line ends, and with word breaks also where a word would pass the width.
std::vector<Line> layout(const Font& font, const std::string& text, int width, bool wrap,
                         bool prefix) {
  std::vector<std::string> paragraphs;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF pair is dropped and the LF ends the line, so the pair counts once. A lone
    // CR or LF also ends a line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      paragraphs.push_back(cur);
      cur.clear();
    } else {
      cur += text[i];
    }
  }
  // Pushed even when empty: empty text still makes one line, and "a\n" makes two.
  paragraphs.push_back(cur);
  std::vector<Line> lines;
  // Taken by value because strip_prefix edits it. Prefixes are removed before wrapping, so '&'
  // signs take no part in the widths.
  for (std::string p : paragraphs) {
    const int mark = prefix ? strip_prefix(p) : -1;
    if (!wrap) {
      lines.push_back(Line{p, mark});
      continue;
    }
    int line_start = 0;  // index into p where the current line begins
    std::string line;
    size_t i = 0;
    while (i < p.size()) {
      size_t j = i;
      while (j < p.size() && p[j] != ' ') ++j;
      const std::string word = p.substr(i, j - i);
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A word wider than the rectangle is never split; it gets a line to itself, since an empty
      // line accepts whatever comes first.
      if (!line.empty() && font.text_width(candidate) > width) {
        // The mark is an index into the paragraph and goes to the line that holds it. In "save
        // &all" broken after "save" the mark is 5: the first line gets -1, the second starts at 5
        // and gets 0.
        lines.push_back(Line{line, mark >= line_start && mark < static_cast<int>(i) ? mark - line_start : -1});
        line = word;
        line_start = static_cast<int>(i);
      } else {
        line = candidate;
      }
      i = j;
      while (i < p.size() && p[i] == ' ') ++i;
    }
    lines.push_back(Line{line, mark >= line_start ? mark - line_start : -1});
  }
  return lines;
}

}  // namespace
}  // namespace kordin::gdi

using namespace kordin::gdi;

BOOL GetTextMetrics(HDC h, TEXTMETRIC* metrics) {
  Dc* dc = find_dc(h);
  if (!dc || !metrics) return FALSE;
  *metrics = font_of(dc->s.font)->metrics();
  return TRUE;
}

BOOL GetTextExtentPoint(HDC h, LPCSTR text, int length, SIZE* size) {
  Dc* dc = find_dc(h);
  if (!dc || !size) return FALSE;
  auto font = font_of(dc->s.font);
  // The height is that of the font's cell, whatever the text holds.
  size->cx = font->text_width(slice(text, length));
  size->cy = font->metrics().tmHeight;
  return TRUE;
}

DWORD GetTextExtent(HDC h, LPCSTR text, int length) {
  SIZE s{0, 0};
  if (!GetTextExtentPoint(h, text, length, &s)) return 0;
  // Width in the low word, height in the high word: 50 by 16 gives 0x00100032. Failure gives 0.
  return static_cast<DWORD>(MAKELONG(s.cx, s.cy));
}

int GetTextFace(HDC h, int size, LPSTR face) {
  Dc* dc = find_dc(h);
  if (!dc || !face || size <= 0) return 0;
  const std::string& name = font_of(dc->s.font)->face();
  // `size` counts the terminator, the result does not: "Arial" with size 4 stores "Ari" and
  // returns 3.
  const int n = std::min(static_cast<int>(name.size()), size - 1);
  std::memcpy(face, name.data(), n);
  face[n] = '\0';
  return n;
}

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int length) {
  Dc* dc = find_dc(h);
  if (!dc || !text) return FALSE;
  auto font = font_of(dc->s.font);
  const std::string s = slice(text, length);
  const TEXTMETRIC& tm = font->metrics();
  const ShapedRun run(*font, s);
  const int width = run.width();
  const UINT align = dc->s.align;
  // With TA_UPDATECP the DC's current position replaces the x and y passed in.
  if (align & TA_UPDATECP) {
    x = dc->s.pos.x;
    y = dc->s.pos.y;
  }
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so it serves as the mask for the whole horizontal field,
  // and the field is compared as a value. TA_BASELINE does the same below for TA_BOTTOM.
  switch (align & TA_CENTER) {
    case TA_CENTER: left = x - width / 2; break;
    case TA_RIGHT: left = x - width; break;
    default: break;
  }
  int top = y;
  switch (align & TA_BASELINE) {
    case TA_BASELINE: top = y - tm.tmAscent; break;
    case TA_BOTTOM: top = y - tm.tmHeight; break;
    default: break;
  }
  draw_run(*dc, *font, left, top, s, run, -1);
  if (align & TA_UPDATECP) {
    // Left-aligned text moves the position to its right end, right-aligned text to its left end;
    // centred text leaves it alone.
    if ((align & TA_CENTER) == TA_LEFT) dc->s.pos.x = x + width;
    else if ((align & TA_CENTER) == TA_RIGHT) dc->s.pos.x = x - width;
  }
  return TRUE;
}

int DrawText(HDC h, LPCSTR text, int length, RECT* rect, UINT format) {
  Dc* dc = find_dc(h);
  if (!dc || !text || !rect) return 0;
  auto font = font_of(dc->s.font);
  const TEXTMETRIC& tm = font->metrics();
  const int line_height = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const bool single = (format & DT_SINGLELINE) != 0;
  const std::string s = slice(text, length);
  std::vector<Line> lines;
  // A single line takes precedence over word breaking, and line ends are not split.
  if (single) {
    std::string one = s;
    const int mark = (format & DT_NOPREFIX) ? -1 : strip_prefix(one);
    lines.push_back(Line{one, mark});
  } else {
    lines = layout(*font, s, rect->right - rect->left, (format & DT_WORDBREAK) != 0,
                   !(format & DT_NOPREFIX));
  }
  // runs[i] belongs to lines[i]; the same shaped glyphs give the width here and are drawn below.
  std::vector<ShapedRun> runs;
  runs.reserve(lines.size());
  int widest = 0;
  for (const Line& l : lines) {
    runs.emplace_back(*font, l.text);
    widest = std::max(widest, runs.back().width());
  }
  const int height = line_height * static_cast<int>(lines.size());
  // Measuring only: the right and bottom edges are changed, and nothing is drawn.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int y = rect->top;
  // Vertical placement applies to single lines only. With top 10, bottom 40 and a height of 16, y
  // is 17, leaving 7 pixels above and below.
  if (single && (format & DT_VCENTER)) y = (rect->top + rect->bottom - tm.tmHeight) / 2;
  else if (single && (format & DT_BOTTOM)) y = rect->bottom - tm.tmHeight;
  const bool clip = !(format & DT_NOCLIP);
  if (clip) {
    // cairo_clip can only narrow the clip, so the save and the restore at the end are what bring
    // the old one back.
    cairo_save(dc->cr);
    cairo_rectangle(dc->cr, rect->left, rect->top, rect->right - rect->left,
                    rect->bottom - rect->top);
    cairo_clip(dc->cr);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const int w = runs[i].width();
    int x = rect->left;
    if (format & DT_CENTER) x = (rect->left + rect->right - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    draw_run(*dc, *font, x, y, l.text, runs[i], l.mark);
    y += line_height;
  }
  if (clip) cairo_restore(dc->cr);
  return height;
}

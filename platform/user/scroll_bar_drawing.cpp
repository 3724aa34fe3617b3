// Scroll bars drawn in the three-dimensional look of the window system: a black outline,
// grey raised arrow buttons with black arrows (sunken while pressed), the shaft in the
// scroll-bar colour (black under a pressed page part) and a raised square thumb.
#include <algorithm>

#include "kordin_win_gdi.h"
#include "kordin_win_windows.h"
#include "platform/user/scroll_bar_parts.h"
#include "platform/user/window_table.h"

namespace kordin::user {
namespace {

void fill(HDC dc, RECT r, int colour_index) {
  // Callers may pass strips that have shrunk to nothing on a very small bar; they draw nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  HBRUSH b = CreateSolidBrush(GetSysColor(colour_index));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void frame(HDC dc, RECT r) {
  HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

// A raised (or, pressed, sunken) grey box inside a black outline.
void button_box(HDC dc, RECT r, bool pressed) {
  frame(dc, r);
  RECT face = r;
  InflateRect(&face, -1, -1);
  fill(dc, face, COLOR_BTNFACE);
  // Pressed, a single shadow line at the top and left replaces the raised edges.
  if (pressed) {
    fill(dc, RECT{face.left, face.top, face.right, face.top + 1}, COLOR_BTNSHADOW);
    fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom}, COLOR_BTNSHADOW);
    return;
  }
  fill(dc, RECT{face.left, face.top, face.right - 1, face.top + 1}, COLOR_BTNHIGHLIGHT);
  fill(dc, RECT{face.left, face.top, face.left + 1, face.bottom - 1}, COLOR_BTNHIGHLIGHT);
  // Drawn after the highlight so that the two-pixel shadow wins where they cross, at the top right
  // and bottom left corners.
  fill(dc, RECT{face.left, face.bottom - 2, face.right, face.bottom}, COLOR_BTNSHADOW);
  fill(dc, RECT{face.right - 2, face.top, face.right, face.bottom}, COLOR_BTNSHADOW);
}

// A solid triangle pointing along the bar, centred in the box (moved by one when pressed).
void arrow(HDC dc, RECT r, ScrollPart which, bool vertical, bool pressed) {
  const int cx = (r.left + r.right) / 2 - 1 + (pressed ? 1 : 0);
  const int cy = (r.top + r.bottom) / 2 - 1 + (pressed ? 1 : 0);
  const bool back = which == ScrollPart::kLineUp;  // up or left
  for (int i = 0; i < 4; ++i) {
    // Line i is 2i + 1 pixels wide, so i = 0 is the tip. Pointing back, the lines run from -2 to 1
    // with the tip first; pointing forward, from 1 to -2, so the tip comes at the far end. Both
    // cover the same four pixels along the bar.
    const int along = back ? -2 + i : 1 - i;
    if (vertical) fill(dc, RECT{cx - i, cy + along, cx + i + 1, cy + along + 1}, COLOR_BTNTEXT);
    else fill(dc, RECT{cx + along, cy - i, cx + along + 1, cy + i + 1}, COLOR_BTNTEXT);
  }
}

}  // namespace

int ScrollLayout::thumb_at(const ScrollBarState& s, int position) const {
  const int span = s.maximum - s.minimum;
  if (span <= 0) return thumb_first;
  const int p = std::clamp(position, std::min(s.minimum, s.maximum), std::max(s.minimum, s.maximum));
  // Widened before multiplying, as a large range times the travel could overflow an int. For range
  // 0 to 100, thumb_first 15 and travel 60, position 25 gives 15 + 25 * 60 / 100 = 30.
  return thumb_first + static_cast<int>(static_cast<long long>(p - s.minimum) * thumb_travel / span);
}

int ScrollLayout::position_at(const ScrollBarState& s, int edge) const {
  if (thumb_travel <= 0) return s.minimum;
  const int along = std::clamp(edge - thumb_first, 0, thumb_travel);
  const long long span = s.maximum - s.minimum;
  // Half the travel is added to round to the nearest position. With range 0 to 100 and travel 60,
  // an edge 16 pixels along gives (1600 + 30) / 60 = 27, where plain division would give 26.
  return s.minimum + static_cast<int>((along * span + thumb_travel / 2) / thumb_travel);
}

RECT ScrollLayout::part(ScrollPart which, int thumb_edge) const {
  int from = 0, to = 0;
  const int a = start(), b = end();
  switch (which) {
    case ScrollPart::kLineUp: from = a, to = a + arrow; break;
    case ScrollPart::kLineDown: from = b - arrow, to = b; break;
    case ScrollPart::kThumb:
      if (!thumb) return RECT{0, 0, 0, 0};
      from = thumb_edge, to = thumb_edge + thumb;
      break;
    // With the thumb at its first edge this part ends one pixel before it starts, so it is empty
    // and cannot be hit. Without a thumb, both page parts span the whole shaft.
    case ScrollPart::kPageUp: from = a + arrow, to = thumb ? thumb_edge : b - arrow; break;
    case ScrollPart::kPageDown: from = thumb ? thumb_edge + thumb : a + arrow, to = b - arrow; break;
    default: return RECT{0, 0, 0, 0};
  }
  return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
}

ScrollPart ScrollLayout::hit(POINT p, int thumb_edge) const {
  // The order decides shared pixels: arrows come before the thumb, whose outline can lie on
  // theirs. On a bar without a thumb, kPageUp takes every press on the shaft.
  for (ScrollPart which : {ScrollPart::kLineUp, ScrollPart::kLineDown, ScrollPart::kThumb,
                           ScrollPart::kPageUp, ScrollPart::kPageDown}) {
    const RECT r = part(which, thumb_edge);
    if (PtInRect(&r, p)) return which;
  }
  return ScrollPart::kNone;
}

ScrollLayout scroll_layout(RECT bar, bool vertical) {
  ScrollLayout l;
  l.vertical = vertical;
  l.bar = bar;
  const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  // Capped at half the length so that the arrows of a very short bar do not overlap.
  l.arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
  const int size = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  const int shaft = length - 2 * l.arrow + 2;  // the thumb's outline may lie on the arrows'
  // Guarantees a travel of at least 2 whenever there is a thumb. A bar of 100 with arrows and
  // thumb of 16 has a shaft of 70: the thumb starts 15 from the bar's start and travels 54, ending
  // at 85, one pixel into the far arrow.
  if (shaft >= size + 2) {
    l.thumb = size;
    l.thumb_first = l.start() + l.arrow - 1;
    l.thumb_travel = shaft - size;
  }
  return l;
}

void draw_scroll_bar(HDC dc, const ScrollLayout& l, int thumb_edge, ScrollPart pressed) {
  frame(dc, l.bar);
  // Taken for its start and its extent across the bar; the end is then moved to the far arrow to
  // cover the whole shaft.
  RECT shaft = l.part(ScrollPart::kPageUp, l.thumb_first);
  if (l.vertical) shaft.bottom = l.end() - l.arrow;
  else shaft.right = l.end() - l.arrow;
  // Shrunk only across the bar, to spare the side outlines; lengthwise it must reach the arrows.
  InflateRect(&shaft, l.vertical ? -1 : 0, l.vertical ? 0 : -1);
  fill(dc, shaft, COLOR_SCROLLBAR);
  for (ScrollPart page : {ScrollPart::kPageUp, ScrollPart::kPageDown})
    if (pressed == page) {
      RECT r = l.part(page, thumb_edge);
      InflateRect(&r, l.vertical ? -1 : 0, l.vertical ? 0 : -1);
      fill(dc, r, COLOR_WINDOWFRAME);
    }
  for (ScrollPart end : {ScrollPart::kLineUp, ScrollPart::kLineDown}) {
    const RECT r = l.part(end, thumb_edge);
    button_box(dc, r, pressed == end);
    arrow(dc, r, end, l.vertical, pressed == end);
  }
  // Drawn last so that its outline stays whole over the shaft, a pressed page part and the arrows'
  // edges. It has no pressed look, even while dragged.
  if (l.thumb) button_box(dc, l.part(ScrollPart::kThumb, thumb_edge), false);
}

}  // namespace kordin::user

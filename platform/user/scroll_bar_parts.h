// The parts of a scroll bar along its length: two arrow buttons at the ends, the shaft
// between them and the square thumb in the shaft, placed by the position within the range.
// The boxes share their one-pixel outlines, so the thumb's outline lies on an arrow's at the
// ends of its travel. Used to draw a bar and to tell which part a press hit.
#pragma once

#include "kordin_win_common.h"

namespace kordin::user {

// A scroll bar's range and position: a window's own bars (WS_VSCROLL, WS_HSCROLL) and the
// SCROLLBAR control's (SB_CTL).
struct ScrollBarState {
  int minimum = 0, maximum = 100, position = 0;
};

// The state of a window's bar (SB_HORZ, SB_VERT or SB_CTL); null for no such window or bar.
ScrollBarState* scroll_bar_state(HWND window, int bar);

enum class ScrollPart { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

struct ScrollLayout {
  bool vertical = true;
  RECT bar{};
  int arrow = 0;          // each arrow's length along the bar
  int thumb = 0;          // the thumb's length; 0 when the shaft is too short for one
  int thumb_first = 0;    // the thumb's leading edge at the range's minimum ...
  int thumb_travel = 0;   // ... and how far it moves to reach the maximum

  int start() const { return vertical ? bar.top : bar.left; }
  int end() const { return vertical ? bar.bottom : bar.right; }
  // The thumb's leading edge for a position.
  int thumb_at(const ScrollBarState& s, int position) const;
  // The position a leading edge stands for (the nearest one).
  int position_at(const ScrollBarState& s, int edge) const;
  // A part's rectangle (kPageUp and kPageDown depend on where the thumb is).
  RECT part(ScrollPart which, int thumb_edge) const;
  ScrollPart hit(POINT p, int thumb_edge) const;
};

ScrollLayout scroll_layout(RECT bar, bool vertical);

// Draws a bar: its thumb's leading edge at `thumb_edge`, `pressed` drawn pushed in.
void draw_scroll_bar(HDC dc, const ScrollLayout& layout, int thumb_edge, ScrollPart pressed);

}  // namespace kordin::user

// Rectangle helpers.
#include <algorithm>

#include "kordin_win_common.h"

void SetRect(RECT* rect, int left, int top, int right, int bottom) {
  if (rect) *rect = RECT{left, top, right, bottom};
}

void SetRectEmpty(RECT* rect) {
  if (rect) *rect = RECT{0, 0, 0, 0};
}

void CopyRect(RECT* to, const RECT* from) {
  if (to && from) *to = *from;
}

void InflateRect(RECT* rect, int dx, int dy) {
  if (!rect) return;
  rect->left -= dx;
  rect->top -= dy;
  rect->right += dx;
  rect->bottom += dy;
}

void OffsetRect(RECT* rect, int dx, int dy) {
  if (!rect) return;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

// A null pointer counts as empty, and so do reversed edges, such as those InflateRect leaves when
// it shrinks a rectangle past its own size.
BOOL IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

BOOL IntersectRect(RECT* result, const RECT* a, const RECT* b) {
  if (!result || !a || !b) return FALSE;
  // Built in a local, so the caller may pass the same rectangle as result and operand.
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that only touch share no area: {0,0,10,10} and {10,0,20,10} give left 10 and right
  // 10, stored as all zeros with FALSE.
  if (IsRectEmpty(&r)) r = RECT{0, 0, 0, 0};
  *result = r;
  return IsRectEmpty(&r) ? FALSE : TRUE;
}

BOOL UnionRect(RECT* result, const RECT* a, const RECT* b) {
  if (!result || !a || !b) return FALSE;
  // An empty operand is left out, otherwise its edges, often zeros, would stretch the union
  // towards the origin.
  if (IsRectEmpty(a)) *result = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  else if (IsRectEmpty(b)) *result = *a;
  else
    *result = RECT{std::min(a->left, b->left), std::min(a->top, b->top),
                   std::max(a->right, b->right), std::max(a->bottom, b->bottom)};
  return IsRectEmpty(result) ? FALSE : TRUE;
}

// The right and bottom edges are outside, so a point on the border of two adjoining rectangles
// belongs to just one.
BOOL PtInRect(const RECT* rect, POINT p) {
  return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom
             ? TRUE
             : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
                 a->bottom == b->bottom
             ? TRUE
             : FALSE;
}

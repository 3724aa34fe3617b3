// The images the window manager keeps and composes: each top-level window's image, the desktop
// frame they are composed on, and the rectangle arithmetic of clipping. The window manager
// draws no pixel itself; what it needs of cairo is here.
#pragma once

#include <vector>

#include "kordin_win_common.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::gdi {

// An RGB image of width x height (at least 1 x 1) holding what `old` held at its top left;
// `old` is released. `old` itself when it already has that size; null makes a new image.
cairo_surface_t* resize_image(cairo_surface_t* old, int width, int height);
void release_image(cairo_surface_t* image);

// The rectangles that make up `area` less every rectangle of `holes`.
std::vector<RECT> subtract_rects(const RECT& area, const std::vector<RECT>& holes);

// The pixels of the image moved by (dx, dy), changing only those inside `area`.
void scroll_image(cairo_surface_t* image, const RECT& area, int dx, int dy);

// The whole frame in one colour.
void fill_frame(cairo_surface_t* frame, COLORREF colour);
// `image` copied onto the frame with its top-left corner at (x, y).
void paint_image(cairo_surface_t* frame, cairo_surface_t* image, int x, int y);
// A minimised window's box: 32 x 32 white with a black frame, its top-left corner at (x, y).
void draw_minimised_box(cairo_surface_t* frame, int x, int y);
// The pixels of `r` inverted, within `clip` (the caret over the composed frame).
void invert_rect(cairo_surface_t* frame, const RECT& clip, const RECT& r);
// The band `thickness` pixels wide inside the edges of `r` inverted in a halftone, every other
// pixel (a frame being moved or sized).
void invert_outline(cairo_surface_t* frame, const RECT& r, int thickness);

}  // namespace kordin::gdi

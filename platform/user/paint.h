// Painting: a top-level window's image, what needs painting, the composed desktop and the caret
// drawn over it (caret.cpp).
#pragma once

#include "kordin_win_common.h"
#include "platform/user/window_table.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::user {

// Makes (or remakes, keeping what fits) a top-level window's image to its size.
void make_surface(Window& w);
void free_surface(Window& w);
// Invalidates a window's whole area, frame and children included.
void invalidate_all(Window& w);
// Sends WM_NCPAINT and WM_ERASEBKGND where BeginPaint or UpdateWindow needs them.
void paint_frame_if_dirty(Window& w);
// The first window of the task that needs painting (matching the filter), or 0.
HWND window_needing_paint(HTASK task, HWND filter);
// The composed desktop: draws every top-level window's image into the frame.
void compose_desktop(cairo_surface_t* frame);
// Draws the caret over the composed frame.
void draw_caret_overlay(cairo_surface_t* frame);

}  // namespace kordin::user

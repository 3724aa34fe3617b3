// Device contexts as the window manager and the printer make them.
//
// One drawing path serves every surface: a context draws through cairo into an image
// surface (a window's image, a memory bitmap) or any other cairo surface (a printer page),
// with an origin and the device rectangles it may draw in. Lines and rectangles are drawn
// without antialiasing, on whole pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "kordin_win_common.h"
#include "platform/gdi/draw_log.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::gdi {

enum class DcKind { kWindow, kMemory, kPrinter, kInformation };

struct DcSetup {
  cairo_surface_t* surface = nullptr;  // referenced while the context lives
  int origin_x = 0, origin_y = 0;      // device position of logical (0,0)
  std::vector<RECT> visible;           // device rectangles drawing may touch
  bool clip = true;                    // false: the whole surface is visible
  DrawLog* log = nullptr;              // what it draws is noted here (may be null)
  HWND window = 0;
  int colours = 256;                   // the device's colour count; 2 is monochrome
  int width = 0, height = 0;           // device size reported by GetDeviceCaps
  int dpi = 96;
  DcKind kind = DcKind::kWindow;
  void (*closing)(HDC) = nullptr;      // told before the context goes (printers end their job)
};

// Opens a context; 0 when the handle table is full.
HDC open_dc(const DcSetup& setup);
// Closes a context made by open_dc (its selected objects stay alive); false for others.
bool close_dc(HDC dc);
// The window a context draws in (0 for others).
HWND dc_window(HDC dc);
// Stops every open context from writing into `log` (its window is going away).
void forget_log(const DrawLog* log);
// Draws 32-bit premultiplied ARGB pixels at a logical position (icons).
void draw_argb(HDC dc, int x, int y, int width, int height, const uint32_t* argb);
// The colour a device of `colours` colours shows for `colour` (black or white on 2).
COLORREF device_colour(int colours, COLORREF colour);
// The target surface of a context (for printers and snapshots); null for a bad handle.
cairo_surface_t* dc_surface(HDC dc);

}  // namespace kordin::gdi

// What the parts of the window manager tell one another.
#pragma once

#include <string>

#include "kordin_win_dialogs.h"
#include "kordin_win_gdi.h"
#include "kordin_win_kernel.h"
#include "platform/user/control_support.h"
#include "platform/user/window_table.h"

typedef struct _cairo_surface cairo_surface_t;

namespace kordin::user {

// ---- classes ----
WindowClass* find_class_atom(ATOM atom);

// ---- window lifetime: each part forgets a window being destroyed ----
void focus_forget(HWND window);
void timers_forget(HWND window);
void queue_forget(HWND window);
void caret_forget(HWND window);

// ---- non-client area ----
// Shrinks a window rectangle (window coordinates) to its client rectangle by style, and by
// the height of its menu bar.
RECT client_for(DWORD style, DWORD ex_style, int width, int height, int menu_height);
// The window's frame or its menu bar changed: the client area is measured again, the frame
// drawn again, and WM_SIZE tells when the client size changed.
void frame_changed(Window& w);
LRESULT nc_hit_test(Window& w, POINT screen);
void nc_paint(Window& w);
// Handles a press in the non-client area (caption drag, system menu, minimise).
void nc_button_down(Window& w, int hit, POINT screen);
// Minimises, maximises or restores a top-level window.
void minimize_window(Window& w);
void maximize_window(Window& w);
void restore_window(Window& w);
// The system menu's commands for a top-level window, shown under its system-menu box.
void show_system_menu(Window& w);
// Fills a window's MINMAXINFO with the defaults and lets the window change it.
MINMAXINFO min_max_info(Window& w);
// Runs SC_MOVE or SC_SIZE: with the mouse from `screen`, or from the keyboard when the
// command's low four bits are 0.
void track_move_size(Window& w, WPARAM command, POINT screen);
// The sizing hit code (HTLEFT ... HTBOTTOMRIGHT) of a window point in the frame, or 0.
int sizing_hit(const Window& w, POINT in_window);
// The outline a move or size draws over the desktop while it runs.
void draw_tracking_outline(cairo_surface_t* frame);

// ---- window scroll bars ----
// A bar's rectangle in window coordinates (empty when the window does not show it).
RECT scroll_bar_rect(const Window& w, int bar);
// Draws the window's scroll bars (and the corner between them).
void paint_scroll_bars(Window& w, HDC window_dc);
// Runs a press on a scroll bar: its part sends WM_VSCROLL or WM_HSCROLL codes until let go.
void track_scroll_bar(Window& w, int bar, POINT screen);

// ---- the desktop ----
// Draws the icons of minimised windows with their titles.
void draw_desktop_icons(cairo_surface_t* frame);
// The rectangle an icon and its title cover on the desktop, for hit testing.
RECT icon_rect(const Window& w);

// ---- painting ----
// Makes (or remakes, keeping what fits) a top-level window's image to its size.
void make_surface(Window& w);
void free_surface(Window& w);
// Marks what a window's area covers on the windows under it, after it moved, hid or showed.
void invalidate_screen_area(const RECT& screen_rect);
// Invalidates a window's whole area, frame and children included.
void invalidate_all(Window& w);
// Sends WM_NCPAINT and WM_ERASEBKGND where BeginPaint or UpdateWindow needs them.
void paint_frame_if_dirty(Window& w);
// The composed desktop: draws every top-level window's image into the frame.
void compose_desktop(cairo_surface_t* frame);
// Draws the caret over the composed frame.
void draw_caret_overlay(cairo_surface_t* frame);

// ---- messages ----
// Runs whatever a waiting loop must do before sleeping: compose, idle hook, display input.
// Returns false when nothing can ever arrive (the unattended case).
bool wait_for_input(int timeout_ms);
// True when the calling task has something to read: posted, input, paint or a due timer.
bool task_has_work(HWND filter);
// The first window of the task that needs painting (matching the filter), or 0.
HWND window_needing_paint(HTASK task, HWND filter);
// The milliseconds until the task's next timer is due (-1 for none).
int next_timer_due(HTASK task);
// Takes a due timer of the task into `msg`.
bool take_timer(HTASK task, HWND filter, MSG& msg, bool remove);
// Queues an input message for a task.
void post_input(HTASK task, const MSG& msg);
// Moves the task's newest input message to the front (TranslateMessage's character).
void promote_last_input(HWND window);
// Pulls one raw input event from the display and turns it into messages; false for none.
bool pump_one_input(int timeout_ms);
// WM_SYSKEYUP of VK_MENU: the platform marks, in a bit Windows leaves reserved, an Alt key let
// go with no other key pressed since its own press (the tap that opens the menu bar).
constexpr LPARAM kAltTappedBit = 1L << 25;
// Tells the key state the message read (GetKeyState follows messages as they are read).
void note_key_message(const MSG& msg);
// The current mouse position on the desktop.
POINT mouse_position();

// ---- modal loops ----
// What a modal loop does when nothing can ever arrive; pushed by DialogBox and menus.
struct StallHandler {
  virtual ~StallHandler() = default;
  virtual void stalled() = 0;
};
void push_stall_handler(StallHandler* handler);
void pop_stall_handler(StallHandler* handler);
// Acts on a stall of the calling task: the innermost modal loop's handler, else closes the
// task's top window; false when the task has no window (the loop should end).
bool handle_stall();

// ---- unattended output ----
void report_unattended(const std::string& what);

// ---- text ----
std::string text_of(LPCSTR text);

}  // namespace kordin::user

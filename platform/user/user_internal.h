// What the parts of the window manager tell one another.
#pragma once

#include <string>

#include "kordin_win.h"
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
// Shrinks a window rectangle (window coordinates) to its client rectangle by style.
RECT client_for(DWORD style, DWORD ex_style, int width, int height);
LRESULT nc_hit_test(Window& w, POINT screen);
void nc_paint(Window& w);
// Handles a press in the non-client area (caption drag, system menu, minimise).
void nc_button_down(Window& w, int hit, POINT screen);
// Minimises or restores a top-level window.
void minimize_window(Window& w);
void restore_window(Window& w);
// The system menu's commands for a top-level window (Close, Minimise, Restore).
void show_system_menu(Window& w);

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

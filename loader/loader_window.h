// The loader: one minimised window that keeps the library loaded and its engine initialised,
// and lets itself be closed only when the engine agrees. It binds the four library exports it
// calls by their ordinals.
#pragma once

#include "kordin_win.h"

namespace kdload {

constexpr int kExitCommand = 104;

// Binds the imports by ordinal; false when the library lacks one (the loader cannot start).
bool bind_imports();
// The loader's own resources, made known to the window system; its instance handle or 0.
HINSTANCE load_own_resources();
// Registers the class "kdLoad" and makes the loader's window, shown minimised and inactive;
// 0 when either fails.
HWND create_loader_window(HINSTANCE instance);
// The loader's whole life after the check for another copy: the exit code.
int run_loader();

}  // namespace kdload

extern "C" LRESULT KDWNDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

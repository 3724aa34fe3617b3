// The loop of a press or a keyboard command tracked until it ends (a frame moved or sized, an
// icon dragged): mouse and key messages go to the tracker, everything else is dispatched as
// usual meanwhile, and WM_QUIT ends the loop and is posted again for the loop outside.
#pragma once

#include <functional>

#include "kordin_win_windows.h"

namespace kordin::user {

// Runs until `input` returns true for a message, or the window is gone, or WM_QUIT comes.
// Returns false when nothing can ever arrive (what was tracked so far stands).
bool track_input(HWND window, const std::function<bool(const MSG&)>& input);

}  // namespace kordin::user

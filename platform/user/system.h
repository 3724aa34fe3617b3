// What the window system tells tests and the engine beyond the Windows calls.
#pragma once

#include <string>
#include <vector>

#include "kordin_types.h"
#include "platform/gdi/draw_log.h"

namespace kordin::user {

// How many times MessageBeep has sounded.
int beep_count();

// What a window has drawn in its client area since its last full repaint.
const gdi::DrawLog* draw_log(HWND window);
// The text runs a window and its children drew, in tree order.
std::vector<std::string> drawn_texts(HWND window);

// True when no input can ever arrive: modal loops then take their unattended answers.
bool unattended();
// The control a dialog's unattended answer presses (its default button unless set).
void set_unattended_answer(HWND dialog, int control_id);

// Runs the calling task's messages until nothing is left to do without waiting (tests use
// it to let windows paint).
void pump_messages();

}  // namespace kordin::user

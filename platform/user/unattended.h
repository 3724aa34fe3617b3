// Modal loops with nobody at the desktop: what a loop does when nothing can ever arrive, and the
// unattended output.
#pragma once

#include <string>

namespace kordin::user {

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
// Tells on standard error what an unattended run did in a person's place.
void report_unattended(const std::string& what);

}  // namespace kordin::user

// The headless display's input script.
#include "platform/display/headless_display.h"

#include "platform/kernel/code_pages.h"

#include "kordin_win_keys.h"
#include "platform/display/keyboard_layout.h"

namespace kordin::display {

// Holds scripted input in one queue: the helpers append events at the back through push, and
// next_input takes them from the front, so they arrive in the order they were scripted. Compound
// helpers build on the single-event ones and release whatever key or button they pressed.
bool HeadlessDisplay::next_input(InputEvent& event, int) {
  // Nothing can arrive while waiting: the script is all there is, so never sleep.
  if (script_.empty()) return false;
  event = script_.front();
  script_.pop_front();
  return true;
}

// An empty script can still gain events when an idle hook is set, so input counts as possible then
// too.
bool HeadlessDisplay::input_possible() const { return !script_.empty() || has_idle_hook(); }

void HeadlessDisplay::key_down(int vk) {
  InputEvent e;
  e.kind = InputKind::kKeyDown;
  e.key = vk;
  push(e);
}

void HeadlessDisplay::key_up(int vk) {
  InputEvent e;
  e.kind = InputKind::kKeyUp;
  e.key = vk;
  push(e);
}

void HeadlessDisplay::press(int vk) {
  key_down(vk);
  key_up(vk);
}

void HeadlessDisplay::press_with(int modifier_vk, int vk) {
  key_down(modifier_vk);
  press(vk);
  key_up(modifier_vk);
}

void HeadlessDisplay::type(const std::string& ansi) {
  for (unsigned char c : ansi) {
    int vk = 0;
    bool shift = false;
    if (key_for_char(c, vk, shift)) {
      if (shift) press_with(VK_SHIFT, vk);
      else press(vk);
    } else {
      InputEvent e;
      e.kind = InputKind::kChar;
      e.ch = c;
      e.unicode = c < 0x80 ? c : kernel::kWindows1252[c - 0x80];
      push(e);
    }
  }
}

void HeadlessDisplay::move_mouse(int x, int y) {
  InputEvent e;
  e.kind = InputKind::kMouseMove;
  e.x = x;
  e.y = y;
  push(e);
}

void HeadlessDisplay::mouse_down(int x, int y, int button) {
  InputEvent e;
  e.kind = InputKind::kMouseDown;
  e.x = x;
  e.y = y;
  e.button = button;
  push(e);
}

void HeadlessDisplay::mouse_up(int x, int y, int button) {
  InputEvent e;
  e.kind = InputKind::kMouseUp;
  e.x = x;
  e.y = y;
  e.button = button;
  push(e);
}

void HeadlessDisplay::click(int x, int y) {
  move_mouse(x, y);
  mouse_down(x, y);
  mouse_up(x, y);
}

}  // namespace kordin::display

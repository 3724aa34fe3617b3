// The headless display: the desktop is an image; input comes from a script that tests (or
// the idle hook) fill in advance.
#pragma once

#include <deque>
#include <string>

#include "platform/display/display.h"

namespace kordin::display {

class HeadlessDisplay final : public Display {
 public:
  std::string name() const override { return "headless"; }
  bool next_input(InputEvent& event, int timeout_ms) override;
  bool input_possible() const override;

  // Script: events are delivered in order, one each time the window system asks.
  void push(const InputEvent& event) { script_.push_back(event); }
  void key_down(int vk);
  void key_up(int vk);
  // A key pressed and released.
  void press(int vk);
  // Shift (or another modifier) held round a key press.
  void press_with(int modifier_vk, int vk);
  // Types ANSI text: letters, digits and common punctuation as the keys that make them,
  // anything else as characters.
  void type(const std::string& ansi);
  void move_mouse(int x, int y);
  void mouse_down(int x, int y, int button = 1);
  void mouse_up(int x, int y, int button = 1);
  // A press and release of the left button at a desktop position.
  void click(int x, int y);
  size_t pending() const { return script_.size(); }
  void clear() { script_.clear(); }

 private:
  std::deque<InputEvent> script_;
};

}  // namespace kordin::display

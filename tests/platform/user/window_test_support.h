// A fresh headless desktop for each window test, and a recording window class.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "kordin_win.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "platform/user/windows.h"

namespace kordin::test {

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = &display::use_headless();
    display::set_idle_hook(nullptr);
  }
  void TearDown() override {
    display::set_idle_hook(nullptr);
    for (HWND h : windows_)
      if (IsWindow(h)) DestroyWindow(h);
    user::pump_messages();
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {}
  }
  // Registers a test window class once per process (white background, the given procedure).
  static void register_class_once(const char* name, WNDPROC procedure) {
    WNDCLASS existing{};
    if (GetClassInfo(0, name, &existing)) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = procedure;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = name;
    RegisterClass(&wc);
  }
  HWND keep(HWND h) {
    windows_.push_back(h);
    return h;
  }
  // The centre of a window on the desktop.
  POINT centre(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  display::HeadlessDisplay* display_ = nullptr;
  std::vector<HWND> windows_;
};

}  // namespace kordin::test

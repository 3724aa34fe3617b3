// Running a popup browse in a test: steps that run whenever the browse waits for input.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "browse/browse_windows.h"
#include "kordin.h"
#include "platform/display/display.h"

namespace kordin::testing {

using BrowseStep = std::function<void(browse::WindowRecord&)>;

// Runs KDBROWSE on work area 1; each step runs when the browse waits for input, with the
// window's record, and may script input; a step listed in `modal` runs while a task-modal box
// is up instead (a box that does not come fails the test and the step is skipped). When the
// steps are used up the window is closed from its system menu.
inline int32_t run_browse(std::vector<BrowseStep> steps, int16_t index = 0, int32_t start = 0,
                          const char* title = "People", std::vector<size_t> modal = {}) {
  // Waiting for input this many times over with no box up, the box a step waits for never comes.
  constexpr int kTurnsWithoutTheBox = 20000;
  size_t next = 0;
  int turns_without_box = 0;
  display::set_idle_hook([&] {
    browse::WindowRecord* record = browse::find_record(browse::slot(0).window);
    if (record == nullptr) return;
    const bool box_up = !IsWindowEnabled(record->window);
    const bool wants_box = std::find(modal.begin(), modal.end(), next) != modal.end();
    if (wants_box && !box_up && ++turns_without_box == kTurnsWithoutTheBox) {
      ADD_FAILURE() << "no message box came up for step " << next;
      turns_without_box = 0;
      ++next;
      return;
    }
    if (box_up != wants_box) return;
    turns_without_box = 0;
    if (next < steps.size()) {
      steps[next++](*record);
    } else {
      PostMessage(record->window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
  });
  int32_t result = 99;
  KDBROWSE(0, 1, index, 0, 1, 1, start, title, &result);
  display::set_idle_hook(nullptr);
  return result;
}

// The records the rows show, first to last.
inline std::vector<int32_t> shown(const browse::WindowRecord& record) {
  std::vector<int32_t> records;
  for (const browse::RowEntry& row : record.rows) {
    if (row.record == 0) break;
    records.push_back(row.record);
  }
  return records;
}

}  // namespace kordin::testing

// Making a work area current for the length of an operation.
#pragma once

#include <cstdint>

#include "engine/engine_state.h"

namespace kordin::memo {

// Makes the work area at `index` current for its lifetime, then the one current before (even
// when none was).
class AreaSelection {
 public:
  explicit AreaSelection(int index) : previous_(engine::engine().current_area) {
    engine::engine().current_area = static_cast<int16_t>(index);
  }
  ~AreaSelection() { engine::engine().current_area = previous_; }
  AreaSelection(const AreaSelection&) = delete;
  AreaSelection& operator=(const AreaSelection&) = delete;

 private:
  int16_t previous_;
};

}  // namespace kordin::memo

// A fresh engine with the browse layer (the controls, expressions and indexes are installed
// by the binary's installation objects), on a headless display, and the tables the browse
// tests look at.
#pragma once

#include <string>
#include <vector>

#include "browse/browse_layer.h"
#include "engine/engine_state.h"
#include "platform/display/display.h"
#include "platform/display/headless_display.h"
#include "tests/engine/engine_fixture.h"

namespace kordin::testing {

class BrowseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    display::use_headless();
    display::set_idle_hook(nullptr);
    browse::install_browse_layer();
  }

  engine::WorkArea& area() { return *engine::current_work_area(); }
  engine::BrowseDefinition& definition() { return area().browse; }

  // NAME C10, AGE N8.0, BORN D, VIP L: `count` records NAME01.., ages 1.., the same date.
  std::string people(int count, const std::string& name = "people.dbf") {
    DbfBuilder builder({{"NAME", 'C', 10}, {"AGE", 'N', 8}, {"BORN", 'D', 8}, {"VIP", 'L', 1}});
    for (int i = 1; i <= count; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "NAME%02d", i);
      char age[16];
      std::snprintf(age, sizeof age, "%8d", i);
      builder.record({text, age, "19990102", i % 2 ? "T" : "F"});
    }
    const std::string path = file(name);
    builder.write(path);
    return path;
  }
};

}  // namespace kordin::testing

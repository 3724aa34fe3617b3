#include "expr/filter_layer.h"

#include "engine/layers.h"
#include "engine/navigation.h"
#include "engine/tables.h"
#include "expr/filter.h"
#include "expr/locate.h"

namespace kordin::expr {

namespace {

void free_filter_declarations(engine::WorkArea& area) {
  reset_filter(area);
  forget_locate(area);
}

}  // namespace

void install_filter_layer() {
  engine::FilterNavigation navigation;
  navigation.filtered_top = filtered_top;
  navigation.filtered_bottom = filtered_bottom;
  navigation.filtered_skip = filtered_skip;
  navigation.count_passing = count_passing;
  engine::set_filter_navigation(navigation);

  engine::add_close_step(free_filter_declarations);
}

namespace {
// The shared library installs the layer when it is loaded; test binaries call it themselves.
const bool g_registered = engine::register_layer(install_filter_layer);
}  // namespace

}  // namespace kordin::expr

#include "expr/filter_layer.h"

#include "engine/layers.h"
#include "engine/navigation.h"
#include "engine/tables.h"
#include "expr/filter.h"
#include "expr/locate.h"

namespace kordin::expr {

namespace {

// The close hook holds one function: the one set before ours still runs, after ours.
void (*g_other_declarations)(engine::WorkArea& area) = nullptr;

void free_filter_declarations(engine::WorkArea& area) {
  reset_filter(area);
  forget_locate(area);
  if (g_other_declarations != nullptr) g_other_declarations(area);
}

}  // namespace

void install_filter_layer() {
  engine::FilterNavigation navigation;
  navigation.filtered_top = filtered_top;
  navigation.filtered_bottom = filtered_bottom;
  navigation.filtered_skip = filtered_skip;
  navigation.count_passing = count_passing;
  engine::set_filter_navigation(navigation);

  engine::CloseHooks close = engine::close_hooks();
  if (close.free_declarations != free_filter_declarations) {
    g_other_declarations = close.free_declarations;
    close.free_declarations = free_filter_declarations;
    engine::set_close_hooks(close);
  }
}

namespace {
// The shared library installs the layer when it is loaded; test binaries call it themselves.
const bool g_registered = engine::register_layer(install_filter_layer);
}  // namespace

}  // namespace kordin::expr

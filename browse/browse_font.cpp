/*
 * Turns a browse definition into font metrics and into a font handle for painting; in both, a
 * height of zero or less means the system font.
 */
#include "browse/browse_font.h"

namespace kordin::browse {

dialogs::FontMetrics measure_browse_font(const engine::BrowseDefinition& definition) {
  if (definition.font_height <= 0) return dialogs::measure_system_font();
  const int weight = definition.font_weight > 0 ? definition.font_weight : FW_NORMAL;
  return dialogs::measure_font(definition.font_height, definition.font_face, weight,
                               definition.italic != 0);
}

HFONT create_browse_font(const engine::BrowseDefinition& definition) {
  if (definition.font_height <= 0 || definition.font_face == nullptr) return 0;
  // The negative height asks GDI for character height, not cell height.
  return CreateFont(-definition.font_height, 0, 0, 0, definition.font_weight,
                    definition.italic ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, definition.font_face);
}

}  // namespace kordin::browse

#include "browse/browse_font.h"

#include <cstring>

#include "kordin_win_gdi.h"

namespace kordin::browse {

dialogs::FontMetrics measure_browse_font(const engine::BrowseDefinition& definition) {
  if (definition.font_height <= 0) return dialogs::measure_system_font();
  const int weight = definition.font_weight > 0 ? definition.font_weight : FW_NORMAL;
  return dialogs::measure_font(definition.font_height, definition.font_face, weight,
                               definition.italic != 0);
}

HFONT create_browse_font(const engine::WorkArea& area) {
  const engine::BrowseDefinition& definition = area.browse;
  const bool own_face = definition.font_height > 0 && definition.font_face != nullptr;
  if (!own_face && area.window_code_page == 0) return 0;
  LOGFONT font{};
  if (own_face) {
    font.lfHeight = -definition.font_height;
    font.lfWeight = definition.font_weight;
    font.lfItalic = definition.italic ? 1 : 0;
    std::strncpy(font.lfFaceName, definition.font_face, LF_FACESIZE - 1);
  } else {
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = FIXED_PITCH;
    std::strcpy(font.lfFaceName, "System");
  }
  return area.window_code_page != 0 ? CreateCodePageFont(&font, static_cast<UINT>(area.window_code_page))
                                    : CreateFontIndirect(&font);
}

}  // namespace kordin::browse

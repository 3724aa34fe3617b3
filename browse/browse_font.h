// The browse font of a work area: measured, and made for painting.
#pragma once

#include "dialogs/draw3d.h"
#include "engine/browse_definition.h"
#include "engine/work_area.h"
#include "kordin_win_kernel.h"
#include "kordin_win_windows.h"

namespace kordin::browse {

// The definition's face, height, weight and italic flag, or the "System" font when no height
// is set, measured on the focus window's context.
dialogs::FontMetrics measure_browse_font(const engine::BrowseDefinition& definition);

// The font a paint selects: the definition's own when it has a height and a face, else 0 (the
// context keeps its "System" font); in either case reading the text in the area's window code
// page when it has one (KDXWINDOWTEXT). The caller deletes it.
HFONT create_browse_font(const engine::WorkArea& area);

}  // namespace kordin::browse

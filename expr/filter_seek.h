// The seek of a work area whose filter is set: the index seek, then on from a hidden record to
// the next passing one in index order, telling how that record's key compares with the text.
#pragma once

#include <string_view>

#include "engine/work_area.h"

namespace kordin::expr {

// The index layer's seek of the caller's text in the controlling index, positioning the work
// area on the key's record for a result 0, 1 or 2 (exact, partial, greater); 3 past the end,
// -1 after an error.
using IndexSeek = int (*)(engine::WorkArea& area, const char* text);

// Seeks `text` and moves on to the first passing record. Returns the seek's result when the
// record found passes; after moving on, 0 when that record's key (the text of the index's key
// expression) equals the text, 1 when it begins with the shorter text, else 2; 3 when no
// record passes up to the end, -1 after an error (also for a key that is not character).
int filtered_seek(engine::WorkArea& area, const char* text, IndexSeek seek,
                  std::string_view key_expression);

}  // namespace kordin::expr

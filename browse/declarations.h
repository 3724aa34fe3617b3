// The parts of a work area's browse definition the browse layer allocates, and how they are
// given back: by KDTABLERESET, a new declaration, and the close of the table.
#pragma once

#include "engine/browse_definition.h"
#include "engine/work_area.h"

namespace kordin::browse {

void free_columns(engine::BrowseDefinition& definition);
void free_menu(engine::BrowseDefinition& definition);

// KDTABLERESET: frees the blocks of the table declaration, the user menu and the font face and
// returns the appearance to its defaults; the join and the window placement stay.
void reset_declaration(engine::WorkArea& area);

// The close of a table: everything of the browse definition, the join included, is freed.
void free_browse_definition(engine::WorkArea& area);

// The number of leading columns that were defined (at most the declared count).
int defined_columns(const engine::BrowseDefinition& definition);

}  // namespace kordin::browse

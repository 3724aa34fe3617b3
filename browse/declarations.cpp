/*
 * Gives back the memory of a work area's browse declaration. Freeing columns or a menu also clears
 * the pointer and count, so a repeated call does nothing. The reset builds on those two, and
 * closing a table builds on the reset, adding the join.
 */
#include "browse/declarations.h"

#include "browse/text_block.h"
#include "engine/memory_block.h"

namespace kordin::browse {

void free_columns(engine::BrowseDefinition& definition) {
  if (definition.columns != nullptr) engine::free_block(definition.columns);
  definition.columns = nullptr;
  definition.column_count = 0;
}

void free_menu(engine::BrowseDefinition& definition) {
  if (definition.menu_items != nullptr) engine::free_block(definition.menu_items);
  definition.menu_items = nullptr;
  definition.menu_item_count = 0;
}

void reset_declaration(engine::WorkArea& area) {
  engine::BrowseDefinition& definition = area.browse;
  free_text_block(&definition.top_expression);
  free_text_block(&definition.bottom_expression);
  free_text_block(&definition.font_face);
  free_columns(definition);
  free_menu(definition);
  // Last, since it overwrites the pointers the frees need.
  definition = engine::BrowseDefinition{};
}

void free_browse_definition(engine::WorkArea& area) {
  reset_declaration(area);
  free_text_block(&area.join.key);
  free_text_block(&area.join.title);
  area.join = engine::JoinDefinition{};
}

// Stops at the first column of kind 0: with columns 1, 2 and 4 defined, the answer is 2.
int defined_columns(const engine::BrowseDefinition& definition) {
  if (definition.columns == nullptr) return 0;
  int count = 0;
  while (count < definition.column_count && definition.columns[count].kind != 0) ++count;
  return count;
}

}  // namespace kordin::browse

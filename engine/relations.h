// Relations: a child table follows its parent. Whenever the parent's record is read, each child
// is positioned on the first record whose key in the child's selected index equals the value of
// the relation's expression on the parent's record; a child without a match goes to its end,
// and so do its own children. Relations form a tree that is followed depth first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/work_area.h"

namespace kordin::engine {

constexpr int kMaxRelations = 8;
constexpr int kRelationTextSize = 512;

// Adds a relation from the current work area to the child (0-based) with the expression text,
// which must give a character value. 0 added; -1 refused (nothing reported here; the compiler
// reports its own errors).
int set_relation(int child, const char* text);
// Removes every relation of the work area.
void free_relations(WorkArea& area);

// Repositions the children of `parent` after its record was read.
void reposition_related(WorkArea& parent);
// Puts the children of `parent`, and theirs, at their end position.
void send_related_to_end(WorkArea& parent);

}  // namespace kordin::engine

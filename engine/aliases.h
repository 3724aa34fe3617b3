// Aliases: names (1 to 8 characters, compared without regard to case) by which a task
// addresses its tables. A work area may carry several; an alias names one table.
#pragma once

#include <string_view>

namespace kordin::engine {

// KDSETALIAS: -1 when the alias names work area `number` (1-based) afterwards (or the table is
// full, when nothing is stored), 0 when refused.
int set_alias(std::string_view alias, int number);

// The 0-based index of the calling task's work area with this alias, or -1.
int find_alias(std::string_view alias);

// Clears the calling task's first alias entry naming work area `number`.
void forget_first_alias_of_area(int number);

}  // namespace kordin::engine

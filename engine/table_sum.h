// Summing a numeric field over the records in view.
#pragma once

#include "engine/fields.h"

namespace kordin::engine {

// The sum of the N field over the records passing the filter (those marked deleted too); the
// current record is the same afterwards and the locks are released. 0 after 1900 when a skip
// fails.
double sum_field(FieldRef ref);

}  // namespace kordin::engine

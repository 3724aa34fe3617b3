/*
 * Adds up one field over the records in view, then returns to the record noted at the start and
 * releases the area's locks.
 */
#include "engine/table_sum.h"

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/record_io.h"

namespace kordin::engine {

double sum_field(FieldRef ref) {
  WorkArea& area = *work_area_at(ref.area);
  const int32_t noted = area.record_number;
  double sum = 0;
  for (int moved = top_of_view(area); moved != kAtEnd; moved = skip_in_view(area, 1)) {
    // A failed move discards the partial sum, so the caller gets 0 and a reported error.
    if (moved != kMoved) {
      sum = 0;
      report_error(kErrRecordSkip);
      break;
    }
    sum += field_number(ref);
  }
  go_to_record(area, noted);
  release_locks(area, kReleaseEverything);
  return sum;
}

}  // namespace kordin::engine

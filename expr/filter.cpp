/*
 * Keeps a work area's filter and moves through its records as if the hidden ones were absent.
 * set_filter stores the text and the block from compile_condition in the area; record_passes
 * evaluates that block on the record in the buffer. filtered_skip repeats skip_to_passing once for
 * each passing record wanted, and the top, bottom and count functions are built on it. Each test
 * overwrites the evaluator's scratch buffer and expression_state().
 */
#include "expr/filter.h"

#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/locks.h"
#include "engine/memory_block.h"
#include "engine/record_io.h"
#include "engine/retry_prompt.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/function_table.h"

namespace kordin::expr {

namespace {

using engine::kAtEnd;
using engine::kAtTop;
using engine::kMoved;

// A failed filter leaves none behind, whatever was set before.
int refuse(engine::WorkArea& area) {
  reset_filter(area);
  return 0;
}

// Top reached with no passing record on the way: back on the last passing record with BOF,
// or, when the skip began at the end, at the end again.
int back_to_passing(engine::WorkArea& area, bool was_at_end, int32_t start, int32_t passing) {
  if (was_at_end) {
    engine::blank_buffer(area);
    area.record_number = start;
    area.eof = 1;
    return kAtEnd;
  }
  const int moved = engine::go_to_record(area, passing);
  // A positive code from go_to_record is turned into kMoveFailed, since callers would read it as a
  // stop at the top or the end.
  if (moved != kMoved) return moved < 0 ? moved : engine::kMoveFailed;
  area.bof = 1;
  return kAtTop;
}

// One passing record further in `step`'s direction: 0, 1 (top), 3 (end) or negative.
int skip_to_passing(engine::WorkArea& area, int32_t step, bool was_at_end, int32_t start,
                    int32_t passing) {
  int moved = engine::skip_records(area, step);
  if (moved < 0 || moved == kAtEnd) return moved;
  // The first step can stop at the top on a record not yet tested, so it is tested here. In the
  // loop below, the record at the top has already failed. If only record 3 passes, a step back
  // from 3 tests 2 and 1, meets the top and returns to 3 with BOF set.
  if (moved == kAtTop) {
    const int passes = record_passes(area);
    if (passes != 0) return passes < 0 ? engine::kMoveFailed : kAtTop;
    return back_to_passing(area, was_at_end, start, passing);
  }
  for (;;) {
    const int passes = record_passes(area);
    if (passes < 0) return engine::kMoveFailed;
    if (passes > 0) return kMoved;
    moved = engine::skip_records(area, step);
    if (moved < 0 || moved == kAtEnd) return moved;
    if (moved == kAtTop) return back_to_passing(area, was_at_end, start, passing);
  }
}

// The whole-file lock for counting, asking while another program holds the file: true when
// held (a read-only table is never locked).
bool lock_for_counting(engine::WorkArea& area) {
  if (area.read_only) return true;
  for (;;) {
    const int locked =
        engine::lock_target(area, engine::kWholeFile, engine::engine().lock_retry_time);
    if (locked == engine::kLockGranted) return true;
    // Only a busy file leads to the prompt, and only a yes there leads to another try; other lock
    // results give up at once.
    if (locked != engine::kLockBusy || !engine::retry_prompt(engine::kRetryLockFile)) {
      return false;
    }
  }
}

}  // namespace

// `text` must not lie in the scratch buffer, because the trial evaluation overwrites it before
// compile_expression reads it. The result type is tested before compiling, which replaces it with
// the static type.
uint8_t* compile_condition(const char* text) {
  if (evaluate_text(text) == nullptr) return nullptr;
  if (expression_state().result_type != kTypeLogical) {
    fail_expression(engine::kErrMustBeLogical, text);
    return nullptr;
  }
  uint8_t* compiled = nullptr;
  return compile_expression(text, &compiled) < 0 ? nullptr : compiled;
}

int set_filter(engine::WorkArea& area, const char* text) {
  // The text may lie in a result buffer that the evaluation below overwrites.
  const std::string copy = text != nullptr ? text : "";
  if (area.filter == nullptr) {
    area.filter = engine::allocate_block_or_report(kFilterTextSize);
    if (area.filter == nullptr) return 0;
  }
  free_expression(static_cast<uint8_t*>(area.compiled_filter));
  area.compiled_filter = nullptr;
  // 1023 characters still fit with their zero byte; 1024 are refused. The old compiled filter is
  // already gone by now, so a refused text does not bring it back.
  if (copy.size() >= static_cast<size_t>(kFilterTextSize)) {
    engine::report_error(engine::kErrExpressionTooLong, copy);
    return refuse(area);
  }
  std::memcpy(area.filter, copy.c_str(), copy.size() + 1);
  area.compiled_filter = compile_condition(copy.c_str());
  return area.compiled_filter != nullptr ? 1 : refuse(area);
}

void reset_filter(engine::WorkArea& area) {
  free_expression(static_cast<uint8_t*>(area.compiled_filter));
  // Clearing both pointers makes record_passes accept every record and keeps a later reset from
  // freeing the same blocks twice.
  area.compiled_filter = nullptr;
  engine::free_block(area.filter);
  area.filter = nullptr;
}

int evaluate_truth(const void* block) {
  const char* result = evaluate_normalized(static_cast<const uint8_t*>(block));
  if (result == nullptr) return -1;
  if (expression_state().result_type != kTypeLogical) return 0;
  // A logical value lies in the buffer as a 16-bit integer, and any nonzero value counts as true.
  int16_t value;
  std::memcpy(&value, result, sizeof value);
  return value != 0 ? 1 : 0;
}

int record_passes(engine::WorkArea& area) {
  // The compiled filter is null while set_filter tries out a new condition, so records pass during
  // that time.
  if (area.filter == nullptr || area.compiled_filter == nullptr) return 1;
  return evaluate_truth(area.compiled_filter);
}

int filtered_skip(engine::WorkArea& area, int32_t n) {
  if (n == 0) return engine::skip_records(area, 0);
  const int32_t start = area.record_number;
  const bool was_at_end = area.eof != 0;
  const int32_t step = n > 0 ? 1 : -1;
  // Counted in 64 bits because the negative of the smallest int32_t, -2147483648, does not fit in
  // 32.
  const int64_t times = n > 0 ? int64_t{n} : -int64_t{n};
  int32_t passing = start;
  for (int64_t i = 0; i < times; ++i) {
    const int moved = skip_to_passing(area, step, was_at_end, start, passing);
    if (moved != kMoved) return moved;
    passing = area.record_number;
  }
  return kMoved;
}

int filtered_top(engine::WorkArea& area) {
  const int top = engine::go_top(area);
  if (top != kMoved) return top;
  const int passes = record_passes(area);
  if (passes != 0) return passes > 0 ? kMoved : engine::kMoveFailed;
  const int moved = filtered_skip(area, 1);
  // The end code becomes a failure here, so that 3 from this function means only that go_top
  // itself found the end.
  return moved == kAtEnd ? engine::kMoveFailed : moved;
}

int filtered_bottom(engine::WorkArea& area) {
  const int bottom = engine::go_bottom(area);
  if (bottom != kMoved) return bottom;
  const int passes = record_passes(area);
  if (passes != 0) return passes > 0 ? kMoved : engine::kMoveFailed;
  const int moved = filtered_skip(area, -1);
  // Reaching the top means no record passes; the skip forward then runs to the end, so the caller
  // gets the end code instead of a position on a hidden record.
  return moved == kAtTop ? filtered_skip(area, 1) : moved;
}

int32_t count_passing(engine::WorkArea& area) {
  if (area.filter == nullptr) return engine::record_count(area);
  if (!lock_for_counting(area)) return -1;
  int32_t count = 0;
  int32_t first = 0;
  if (filtered_top(area) == kMoved) {
    first = area.record_number;
    int moved = kMoved;
    // The count starts at 1 for the record filtered_top found; each further successful move adds
    // one. The normal way out is kAtEnd, while a negative code turns the count into -1.
    for (count = 1; (moved = filtered_skip(area, 1)) == kMoved; ++count) {
    }
    if (moved < 0) count = -1;
  }
  if (!area.read_only) engine::release_locks(area, engine::kReleaseEverything);
  // A `first` of 0 means filtered_top found nothing, so there is no record to return to.
  if (first > 0 && engine::go_to_record(area, first) != kMoved) return -1;
  return count;
}

}  // namespace kordin::expr

#include "expr/locate.h"

#include <string>

#include "engine/record_io.h"
#include "expr/compiled_block.h"
#include "expr/filter.h"

namespace kordin::expr {

namespace {

constexpr int kFound = 1;
constexpr int kSearchFailed = -1;

struct Position {
  int32_t record;
  int16_t bof;
  int16_t eof;
};

Position position_of(const engine::WorkArea& area) {
  return {area.record_number, area.bof, area.eof};
}

void return_to(engine::WorkArea& area, const Position& position) {
  if (position.eof || position.record <= 0) {
    engine::blank_buffer(area);
    area.record_number = position.record;
  } else {
    engine::go_to_record(area, position.record);
  }
  area.bof = position.bof;
  area.eof = position.eof;
}

// One record on through the records the filter lets pass.
int step(engine::WorkArea& area, bool backward) {
  const int32_t n = backward ? -1 : 1;
  return area.filter != nullptr ? filtered_skip(area, n) : engine::skip_records(area, n);
}

// Tests the current record and the following ones until the end or the top: the record
// number found, 0 when none.
int32_t search(engine::WorkArea& area, bool backward) {
  for (;;) {
    if (area.eof || area.record_number <= 0) return 0;
    const int found = evaluate_truth(area.locate_expression);
    if (found == kSearchFailed) return 0;
    if (found == kFound) return area.record_number;
    if (step(area, backward) != engine::kMoved) return 0;
  }
}

int32_t search_or_return(engine::WorkArea& area, bool backward, const Position& start) {
  const int32_t found = search(area, backward);
  if (found == 0) return_to(area, start);
  return found;
}

}  // namespace

int32_t locate(engine::WorkArea& area, const char* condition, bool backward) {
  forget_locate(area);
  // The text may lie in a result buffer that the evaluation overwrites.
  const std::string copy = condition != nullptr ? condition : "";
  area.locate_expression = compile_condition(copy.c_str());
  if (area.locate_expression == nullptr) return 0;
  return search_or_return(area, backward, position_of(area));
}

int32_t locate_again(engine::WorkArea& area, bool backward) {
  if (area.locate_expression == nullptr) return 0;
  const Position start = position_of(area);
  const int moved = step(area, backward);
  if (moved != engine::kMoved) return 0;
  return search_or_return(area, backward, start);
}

void forget_locate(engine::WorkArea& area) {
  free_expression(static_cast<uint8_t*>(area.locate_expression));
  area.locate_expression = nullptr;
}

}  // namespace kordin::expr

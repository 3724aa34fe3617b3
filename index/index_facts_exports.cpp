// The exports of kordin_index_facts.h: what an open index is, and the check that follows its
// condition and its unique flag on a table of any size.
#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/library.h"
#include "index/descriptor.h"
#include "index/index_test.h"
#include "kordin_index_facts.h"

using namespace kordin;
using namespace kordin::index;

KORDIN_API int16_t kordin_index_facts(int16_t number, KordinIndexFacts* facts) {
  engine::ExportCall call;
  const IndexDescriptor* entry = number > 0 ? descriptor_at(number - 1) : nullptr;
  if (entry == nullptr || facts == nullptr) return 0;
  facts->key_type = entry->key_type;
  facts->key_length = static_cast<int16_t>(entry->geometry.key_length);
  facts->key_decimals = static_cast<int16_t>(header_key_decimals(entry->header));
  facts->unique = entry->unique ? -1 : 0;
  facts->descending = entry->descending ? -1 : 0;
  facts->conditional = entry->condition != nullptr ? -1 : 0;
  facts->work_area = static_cast<int16_t>(entry->work_area + 1);
  return -1;
}

KORDIN_API int16_t kordin_check_index(int16_t number, KordinIndexCheck* result) {
  engine::ExportCall call;
  IndexCheck report;
  int16_t consistent = 0;
  if (number <= 0 || descriptor_at(number - 1) == nullptr) {
    engine::report_error(engine::kErrInvalidIndexArea, std::to_string(number));
    report.fault = IndexFault::not_run;
  } else {
    consistent = static_cast<int16_t>(check_index(number - 1, report));
  }
  if (result != nullptr) {
    result->keys = report.keys;
    result->record = report.record;
    result->fault = static_cast<int16_t>(report.fault);
  }
  return consistent;
}

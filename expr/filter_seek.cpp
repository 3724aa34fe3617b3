/*
 * Seeks a text through the index and, when the record found is hidden by the filter, walks on to
 * the next one that passes. The seek's own code holds only for the record it found, so after
 * walking compare_with_key works out a new one.
 */
#include "expr/filter_seek.h"

#include <cstring>
#include <string>

#include "engine/record_io.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/filter.h"
#include "expr/function_table.h"

namespace kordin::expr {

namespace {

constexpr int kExact = 0;
constexpr int kPartial = 1;
constexpr int kGreater = 2;
constexpr int kPastEnd = 3;
constexpr int kFailed = -1;

// How the record's key compares with the caller's text.
int compare_with_key(const std::string& text, std::string_view key_expression) {
  // evaluate_text needs a zero-terminated text, which a string_view does not promise.
  const std::string expression(key_expression);
  const char* result = evaluate_text(expression.c_str());
  if (result == nullptr || expression_state().result_type != kTypeCharacter) return kFailed;
  const std::string key(result, static_cast<size_t>(expression_state().result_length));
  if (text == key) return kExact;
  if (text.size() >= key.size()) return kGreater;
  // Text AB against key ABC is partial, against ACD greater. A text as long as the key or longer
  // was settled above.
  return key.compare(0, text.size(), text) == 0 ? kPartial : kGreater;
}

}  // namespace

int filtered_seek(engine::WorkArea& area, const char* text, IndexSeek seek,
                  std::string_view key_expression) {
  // Copied because evaluating the filter overwrites the scratch buffer, where the text may lie.
  const std::string caller_text = text != nullptr ? text : "";
  const int found = seek(area, caller_text.c_str());
  if (found < 0 || found == kPastEnd) return found < 0 ? kFailed : kPastEnd;
  const int passes = record_passes(area);
  if (passes != 0) return passes > 0 ? found : kFailed;
  // On through the index, unfiltered, to the first record that passes.
  for (;;) {
    const int moved = engine::skip_records(area, 1);
    if (moved == engine::kAtEnd) return kPastEnd;
    if (moved != engine::kMoved) return kFailed;
    const int next = record_passes(area);
    if (next < 0) return kFailed;
    if (next > 0) return compare_with_key(caller_text, key_expression);
  }
}

}  // namespace kordin::expr

#include "index/index_keys.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/record_io.h"
#include "engine/task_settings.h"
#include "expr/compiled_block.h"
#include "expr/compiler.h"
#include "expr/evaluator.h"
#include "expr/expression_state.h"
#include "expr/index_key.h"
#include "base/number_format.h"
#include "index/descriptor.h"
#include "kordin_win_kernel.h"

namespace kordin::index {

namespace {

constexpr int kSearchNumberLimit = 32;

bool ansi_task() { return engine::quiet_task_settings().ansi != 0; }

std::string to_ansi(std::string_view oem) {
  std::string text(oem);
  // The conversion maps byte for byte, so it can run in place and the length stays the same.
  if (!ansi_task()) OemToAnsiBuff(text.data(), text.data(), static_cast<UINT>(text.size()));
  return text;
}

// Evaluates the key on the record buffer as it stands: its type, and the text or the number.
bool evaluate_key(const IndexDescriptor& entry, char& type, std::string_view& bytes) {
  const char* result = expr::evaluate_normalized(static_cast<const uint8_t*>(entry.key));
  if (result == nullptr) return false;
  const expr::ExpressionState& state = expr::expression_state();
  type = state.result_type;
  // The view points at the evaluator's result and is no copy, so use it before evaluating again. A
  // negative length is raised to 0, as it would otherwise become a huge size.
  bytes = std::string_view(result, static_cast<size_t>(std::max(state.result_length, 0)));
  return true;
}

// A key that is one character field of the index's own work area as it stands: its bytes,
// what the evaluation would give, without it.
bool plain_key_bytes(const IndexDescriptor& entry, std::string_view& bytes) {
  int offset = 0;
  int length = 0;
  const auto* block = static_cast<const uint8_t*>(entry.key);
  if (!expr::plain_field_key(block, entry.work_area, offset, length)) return false;
  const engine::WorkArea* area = engine::work_area_at(entry.work_area);
  if (area == nullptr || area->record == nullptr || offset + length > area->record_length) {
    return false;
  }
  bytes = std::string_view(area->record + offset, static_cast<size_t>(length));
  return true;
}

int reject(IndexDescriptor& entry, int number) {
  engine::report_error(number, entry.file_name);
  return -1;
}

}  // namespace

std::string key_expression_text(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  return entry ? to_ansi(header_key_text(entry->header)) : std::string();
}

std::string condition_text(int descriptor) {
  const IndexDescriptor* entry = descriptor_at(descriptor);
  return entry ? std::string(header_condition_text(entry->header)) : std::string();
}

int compile_index_expressions(int descriptor) {
  const std::string key = key_expression_text(descriptor);
  uint8_t* compiled_key = nullptr;
  if (expr::compile_expression(key.c_str(), &compiled_key) < 0) return -1;
  // The descriptor is looked up only after compiling, and again after the second compile below, so
  // that no reference is held across a call that might move the table.
  IndexDescriptor& entry = *descriptor_at(descriptor);
  entry.key = compiled_key;
  if (!header_has_condition(entry.header)) return 0;
  const std::string condition = condition_text(descriptor);
  uint8_t* compiled_condition = nullptr;
  if (expr::compile_expression(condition.c_str(), &compiled_condition) < 0) {
    expr::free_expression(compiled_key);
    // The pointer is cleared along with the freed block; otherwise close_index would free the key
    // a second time.
    descriptor_at(descriptor)->key = nullptr;
    return -1;
  }
  descriptor_at(descriptor)->condition = compiled_condition;
  return 0;
}

int check_key(int descriptor, int area_index) {
  IndexDescriptor& entry = *descriptor_at(descriptor);
  engine::WorkArea* area = engine::work_area_at(area_index);
  char type = 0;
  std::string_view bytes;
  bool evaluated = false;
  if (area != nullptr && area->record != nullptr) {
    const size_t length = static_cast<size_t>(area->record_length);
    std::vector<char> saved(area->record, area->record + length);
    // A blank record shows the key's type and length without depending on any record's contents.
    // The buffer is put back before the result is tested, so a failed evaluation leaves it intact
    // too.
    engine::blank_buffer(*area);
    evaluated = evaluate_key(entry, type, bytes);
    std::memcpy(area->record, saved.data(), length);
  } else {
    evaluated = evaluate_key(entry, type, bytes);
  }
  if (!evaluated) return -1;
  if (type == 'L' || (type == 'N' && !engine::engine().numeric_seek)) {
    return reject(entry, engine::kErrKeyNotString);
  }
  // Only character keys must match the header's length exactly. Numbers are formatted to that
  // length in record_key, and other types are padded or cut there.
  if (type == 'C' && static_cast<int>(bytes.size()) != entry.geometry.key_length) {
    return reject(entry, engine::kErrKeyMismatch);
  }
  entry.key_type = type == 'N' ? 'N' : type == 'C' ? 'C' : 'D';
  return 0;
}

bool record_key(int descriptor, uint8_t* out) {
  const IndexDescriptor& entry = *descriptor_at(descriptor);
  const int key_length = entry.geometry.key_length;
  char type = 'C';
  std::string_view bytes;
  if (!plain_key_bytes(entry, bytes) && !evaluate_key(entry, type, bytes)) return false;
  if (type == 'N') {
    if (!engine::engine().numeric_seek) return false;
    double value;
    std::memcpy(&value, bytes.data(), sizeof value);
    std::string text = base::format_number(value, key_length, header_key_decimals(entry.header));
    expr::numeric_text_key(text.data(), static_cast<int>(text.size()));
    std::memcpy(out, text.data(), std::min<size_t>(text.size(), key_length));
    return true;
  }
  const size_t length = std::min(bytes.size(), static_cast<size_t>(key_length));
  std::memcpy(out, bytes.data(), length);
  std::memset(out + length, ' ', static_cast<size_t>(key_length) - length);
  if (!ansi_task()) {
    char* text = reinterpret_cast<char*>(out);
    AnsiToOemBuff(text, text, static_cast<UINT>(key_length));
  }
  return true;
}

bool search_key(int descriptor, std::string_view text, std::string& out) {
  const IndexDescriptor& entry = *descriptor_at(descriptor);
  out.assign(text);
  if (entry.key_type == 'N') {
    if (!engine::engine().numeric_seek) return false;
    // Unlike record_key, nothing here pads the text to the key length; numeric text is merely cut
    // at 32 characters.
    if (out.size() > kSearchNumberLimit) out.resize(kSearchNumberLimit);
    expr::numeric_text_key(out.data(), static_cast<int>(out.size()));
    return true;
  }
  if (!ansi_task()) AnsiToOemBuff(out.data(), out.data(), static_cast<UINT>(out.size()));
  return true;
}

}  // namespace kordin::index

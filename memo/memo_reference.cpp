#include "memo/memo_reference.h"

#include <cstring>
#include <string>

#include "engine/engine_state.h"
#include "base/byte_order.h"
#include "memo/fpt_layout.h"

namespace kordin::memo {

int64_t memo_block(engine::FieldRef ref) {
  const engine::FieldDescriptor* field = engine::field_descriptor(ref);
  const engine::WorkArea* area = engine::work_area_at(ref.area);
  if (!field || !area) return 0;
  return memo_block_in(area->foxpro_layout != 0, std::string_view(area->record + field->offset, field->length));
}

int64_t memo_block_in(bool foxpro_layout, std::string_view stored) {
  if (foxpro_layout && stored.size() == kFptBinaryReferenceLength) {
    return base::get_u32(reinterpret_cast<const uint8_t*>(stored.data()));
  }
  const int32_t value = engine::read_integer(stored.substr(0, engine::kMaxIntegerText));
  return value > 0 ? value : 0;
}

bool memo_reference_present(engine::FieldRef ref) { return memo_block(ref) > 0; }

bool store_memo_block(engine::FieldRef ref, int64_t block) {
  const engine::FieldDescriptor* field = engine::field_descriptor(ref);
  if (!field) return false;
  const std::string digits = block > 0 ? std::to_string(block) : std::string();
  // Checked before the subtraction below can wrap: block 123456 in a 5-character field is refused
  // with the buffer unchanged.
  if (digits.size() > field->length) return false;
  std::string text(field->length - digits.size(), ' ');
  text += digits;
  char* at = engine::work_area_at(ref.area)->record + field->offset;
  std::memcpy(at, text.data(), text.size());
  return true;
}

}  // namespace kordin::memo

// Moving a memo from one table's record to another's: the contents are read whole first, then
// the target's field is blanked (the source's block number means nothing in the target's file)
// and the contents are written to new blocks of the target's memo file.
#include <cstdint>
#include <string>

#include "engine/engine_state.h"
#include "engine/record_write.h"
#include "kordin_win_kernel.h"
#include "memo/blob.h"
#include "memo/memo_maintenance.h"
#include "memo/memo_reference.h"
#include "memo/memo_text.h"

namespace kordin::memo {

namespace {

// Blanks the target's memo field and writes the record: 0, or the write's failure.
int blank_target(engine::FieldRef target, int32_t record) {
  engine::WorkArea& area = *engine::work_area_at(target.area);
  if (memo_block(target) == 0) return 0;
  store_memo_block(target, 0);
  return engine::write_record(area, record);
}

int copy_blob(engine::FieldRef source, engine::FieldRef target, int32_t record) {
  const HGLOBAL data = read_blob_data(source);
  if (!data) return -1;
  int result = blank_target(target, record);
  if (result == 0) {
    const void* bytes = GlobalLock(data);
    const uint32_t n = GlobalSize(data);
    result = write_blob(target.area, target.field, record, bytes, n) ? 0 : -1;
    GlobalUnlock(data);
  }
  GlobalFree(data);
  return result;
}

int copy_text(engine::FieldRef source, engine::FieldRef target, int32_t record) {
  std::string text;
  const int32_t from = engine::work_area_at(source.area)->record_number;
  // Whole, however long another program made it: a copy must not cut a memo.
  if (read_memo_text(source.area, source.field, from, text, UINT32_MAX) < 0) return -1;
  const int blanked = blank_target(target, record);
  if (blanked != 0 || text.empty()) return blanked;
  return write_memo_text(target.area, target.field, record, text) < 0 ? -1 : 0;
}

}  // namespace

int copy_memo(int source_area, int source_field, int target_area, int target_field,
              int32_t target_record) {
  const engine::FieldRef source{source_area, source_field};
  const engine::FieldRef target{target_area, target_field};
  if (!memo_reference_present(source)) return blank_target(target, target_record);
  if (blob_present(source)) return copy_blob(source, target, target_record);
  return copy_text(source, target, target_record);
}

}  // namespace kordin::memo

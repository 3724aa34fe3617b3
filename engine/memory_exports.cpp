// Exports that resize the engine tables and compact memory.
#include <algorithm>

#include "engine/engine_state.h"
#include "engine/library.h"
#include "kordin.h"
#include "platform/kernel/global_memory.h"

using namespace kordin::engine;

namespace {

constexpr int kMinimumSlots = 2;
constexpr int kPagesWithPool = 50;
constexpr int kPagesWithoutPool = 4;
constexpr int kPoolBytes = 64512;

}  // namespace

KORDIN_API int16_t KDMEMREALLOC(int16_t work_areas, int16_t index_slots, int16_t pool) {
  ExportCall call;
  // The tables are resized only once everything is closed: a failed close, or a chain that still
  // has a head, returns 0 before any resize.
  if (KDCLOSEALL() == 0) return 0;
  EngineState& state = engine();
  if (state.chain_head >= 0) return 0;
  state.chain_head = -1;
  state.current_area = -1;
  // A request for 0 or fewer slots still gets 2.
  bool ok = state.work_areas.resize(sizeof(WorkArea), std::max<int>(work_areas, kMinimumSlots),
                                    kTableGrowth) != 0;
  // ok comes last in the condition so that this resize is attempted even when the one before
  // failed; one failure is enough to make the result 0.
  ok = state.index_descriptors.resize(kIndexDescriptorRecordSize,
                                      std::max<int>(index_slots, kMinimumSlots),
                                      kTableGrowth) != 0 && ok;
  ok = state.page_buffers.resize(kPageBufferRecordSize,
                                 pool ? kPagesWithPool : kPagesWithoutPool, kTableGrowth) != 0 &&
       ok;
  state.pool.set_up(pool ? kPoolBytes : 0);
  return ok ? -1 : 0;
}

KORDIN_API int32_t KDMEMCOMPACT(void) {
  ExportCall call;
  return static_cast<int32_t>(GlobalCompact(0xFFFFFFFFu));
}

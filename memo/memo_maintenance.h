// The memo side of table maintenance: memo files for new tables, memos moved by a copy or an
// append, and the memo file rebuilt by pack. Installed into the engine's maintenance and close
// seams (engine/seams.h) by the library's installation list; test binaries call the installer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/maintenance_hooks.h"
#include "engine/seams.h"
#include "engine/work_area.h"

namespace kordin::memo {

void install_memo_maintenance();

// Moves the memo of the source's current record into the target record (see MemoMaintenance).
int copy_memo(int source_area, int source_field, int target_area, int target_field,
              int32_t target_record);

// Pack's memo side (see MemoMaintenance::start_memo_repack).
int start_memo_repack(engine::WorkArea& area, bool rebuild, const std::string& temporary,
                      std::unique_ptr<engine::MemoRepack>* repack);

}  // namespace kordin::memo

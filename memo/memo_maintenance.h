// The memo side of table maintenance: memo files for new tables, memos moved by a copy or an
// append, the memo file emptied by zap and rebuilt by pack. Installed into the engine's
// maintenance hooks when the library is loaded (test binaries call the installer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/maintenance_hooks.h"
#include "engine/work_area.h"

namespace kordin::memo {

void install_memo_maintenance();

// Moves the memo of the source's current record into the target record (see MemoMaintenance).
int copy_memo(int source_area, int source_field, int target_area, int target_field,
              int32_t target_record);

// The work area's memo file replaced by an empty one through name.$$$: 0, or -1.
int empty_memo_file(engine::WorkArea& area);

// Pack's memo side (see MemoMaintenance::start_memo_repack).
int start_memo_repack(engine::WorkArea& area, bool rebuild, const std::string& temporary,
                      std::unique_ptr<engine::MemoRepack>* repack);

// The temporary memo file of the work area's table: name.$$$ beside it.
std::string temporary_memo_name(const engine::WorkArea& area);
// Renames `from` over `to` in one step: 0, or -1 after 600 (with `to`).
int replace_file(const std::string& from, const std::string& to);

}  // namespace kordin::memo

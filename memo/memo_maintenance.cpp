/*
 * Hands the engine the memo functions it calls when tables are created, copied, packed and closed.
 */
#include "memo/memo_maintenance.h"

#include "engine/seams.h"
#include "memo/memo_file.h"

namespace kordin::memo {

namespace {

bool open_for_maintenance(engine::WorkArea& area) { return open_memo_file(area) != -1; }

}  // namespace

void install_memo_maintenance() {
  engine::MemoMaintenance hooks;
  hooks.create_memo_file = create_memo_file;
  hooks.open_memo_file = open_for_maintenance;
  hooks.copy_memo = copy_memo;
  hooks.start_memo_repack = start_memo_repack;
  engine::set_memo_maintenance(hooks);

  // Closing a table closes its memo file.
  engine::CloseHooks close = engine::close_hooks();
  // The hooks already installed are read first and only this one is replaced, so the others
  // survive.
  close.close_memo = close_memo_file;
  engine::set_close_hooks(close);
}

}  // namespace kordin::memo

#include "memo/memo_maintenance.h"

#include "engine/layers.h"
#include "memo/memo_file.h"

namespace kordin::memo {

namespace {

bool open_for_maintenance(engine::WorkArea& area) { return open_memo_file(area) != -1; }

const bool kRegistered = engine::register_layer(install_memo_maintenance);

}  // namespace

void install_memo_maintenance() {
  (void)kRegistered;
  engine::MemoMaintenance hooks;
  hooks.create_memo_file = create_memo_file;
  hooks.open_memo_file = open_for_maintenance;
  hooks.copy_memo = copy_memo;
  hooks.start_memo_repack = start_memo_repack;
  engine::set_memo_maintenance(hooks);
}

}  // namespace kordin::memo

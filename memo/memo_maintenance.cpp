#include "memo/memo_maintenance.h"

#include "engine/error_numbers.h"
#include "engine/errors.h"
#include "engine/file_names.h"
#include "engine/layers.h"
#include "memo/memo_file.h"
#include "platform/kernel/file_commit.h"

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
  hooks.empty_memo_file = empty_memo_file;
  hooks.start_memo_repack = start_memo_repack;
  engine::set_memo_maintenance(hooks);
}

std::string temporary_memo_name(const engine::WorkArea& area) {
  return engine::base_name(area.file_name, true, false) + ".$$$";
}

int replace_file(const std::string& from, const std::string& to) {
  if (!platform::rename_file(from, to)) {
    engine::report_error(engine::kErrFileCreate, to);
    return -1;
  }
  return 0;
}

int empty_memo_file(engine::WorkArea& area) {
  close_memo_file(area);
  // The old file stays whole until the empty one takes its place.
  const std::string temporary = temporary_memo_name(area);
  if (create_memo_file(temporary) != 0) return -1;
  return replace_file(temporary, memo_file_name(area));
}

}  // namespace kordin::memo

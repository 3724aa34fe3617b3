// Rewriting a table without losing it to a process killed at any moment: the operations that
// remove records (pack, removing a range, zap) write the records the table keeps, and the new
// memo file when there is one, beside the table and switch them over through the pack marker
// (pack_journal.h). A failure before the switch (a memo file that cannot be read, a full disk)
// changes nothing; after it, the next open finishes the work.
#pragma once

#include <cstdint>

#include "engine/maintenance_hooks.h"

namespace kordin::engine {

struct TableRewrite {
  enum class Memo {
    kKeep,    // the memo file stays as it is
    kRepack,  // the live memos move to a new memo file (where the disk has room for it)
    kEmpty,   // an empty memo file replaces it
  };
  bool drop_deleted = false;   // the records marked deleted leave
  int32_t first_removed = 1;   // and the records of this range (cut to the table)
  int32_t last_removed = 0;
  Memo memo = Memo::kKeep;
};

// Rewrites the table of the work area at `index` under the whole-file lock and rebuilds its
// indexes, reporting progress while the records are read. 0, -1 after a reported error, -2 when
// another program holds the table (the reindex result when the indexes could not be rebuilt).
// `*changed` (when given) tells whether any record left or moved.
int rewrite_table(int index, const TableRewrite& how, ProgressSink& progress, bool* changed = nullptr);

}  // namespace kordin::engine

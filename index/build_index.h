// Building one index from its table: every record's key is collected through a sequential
// read of the table file, sorted (sort_keys.h) and written bottom-up into the index file
// (build_tree.h), which is then cut after the root.
//
// The header is cleared before the first page is written and written again only when the
// tree is complete, so that a build that fails part-way leaves a file no reader takes for an
// index.
#pragma once

namespace kordin::index {

// Rebuilds the index. Its work area must be current, its table locked and the index lock held.
// With the task's meters on the work runs inside the progress dialog. 0, or -1 after a
// reported error.
int build_index(int descriptor);

}  // namespace kordin::index

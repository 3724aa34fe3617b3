// Pack: the records marked deleted leave the table, which is compacted in place and cut after
// its last record; its indexes are rebuilt and its memo file is rebuilt with the live memos.
//
// What a process killed part-way leaves behind: during compaction every record not deleted is
// still in the file (moved ones possibly twice: the count is not yet cut); the memo file is
// written whole as name.$$$ before any record points into it, so a failure there (a full disk)
// leaves the table and its memo file as they were.
#pragma once

#include <cstdint>

#include "engine/maintenance_hooks.h"
#include "engine/seams.h"

namespace kordin::engine {

// Packs the work area at `index` under the whole-file lock, reporting progress: 0, -1 after a
// reported error, -2 when another program holds the table (the reindex result when the indexes
// could not be rebuilt).
int pack_table(int index, ProgressSink& progress);

// A progress sink that shows nothing.
class NoProgress final : public ProgressSink {
 public:
  void begin(const char*) override {}
  void percent(int) override {}
};

// Test seam: called after each step of a pack, so that a test can stop a child process there.
enum PackStep : int {
  kPackChunkWritten = 1,  // a chunk of kept records was written at its new place
  kPackTableCut = 2,      // the file was cut after the last kept record
  kPackMemoCopied = 3,    // a memo was copied into name.$$$
  kPackMemoRenumbered = 4,  // a record points at its memo's new block
  kPackMemoReplaced = 5,  // name.$$$ became the memo file
};
using PackStepHook = void (*)(int step);
void set_pack_step_hook(PackStepHook hook);
void pack_step_done(int step);

}  // namespace kordin::engine

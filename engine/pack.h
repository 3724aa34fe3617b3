// Pack: the records marked deleted leave the table, which is cut after its last record; its
// indexes are rebuilt and its memo file is rebuilt with the live memos.
//
// The new records and memo file are written beside the table first and switched over through
// the pack marker (pack_journal.h): a process killed at any moment leaves the table and its
// memo file as they were, or the pack is finished by the next open. A failure before the
// switch (a memo file that cannot be read, a full disk) changes nothing.
#pragma once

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

}  // namespace kordin::engine

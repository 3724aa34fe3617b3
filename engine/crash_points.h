// Named moments of the operations that must survive a process killed at any point (pack, memo
// writes, index builds), where a test can stop its child process. Nothing happens at them in
// a program: only code can install the hook (no setting, file or environment reaches it), and
// passing a point costs one test of a pointer.
#pragma once

namespace kordin::engine {

enum class CrashPoint {
  kPackRecordsCopied,   // a chunk of kept records went into name.$$R (nothing switched yet)
  kPackMemoCopied,      // a live memo went into name.$$$
  kPackCommitted,       // the pack marker is on the disk: the pack will be finished
  kPackRecordsPlaced,   // a chunk of the new records was copied over the table's records
  kPackTableCut,        // the table holds the new records and count, cut after the last
  kPackMemoSwitched,    // name.$$$ became the memo file
  kMemoSpaceTaken,      // a memo write advanced the next free block
  kMemoContentsWritten, // the new memo contents are in their new blocks
  kMemoRecordWritten,   // the record points at them
  kIndexRebuilt,        // one index of a table's reindex (a pack's too) was rebuilt
  kIndexBuilt,          // a new index is complete under its temporary name
};

using CrashPointHook = void (*)(CrashPoint point);

// Installs the hook (null removes it). For tests.
void set_crash_point_hook(CrashPointHook hook);

namespace detail {
extern CrashPointHook g_crash_point_hook;
}

inline void crash_point(CrashPoint point) {
  if (detail::g_crash_point_hook) detail::g_crash_point_hook(point);
}

}  // namespace kordin::engine

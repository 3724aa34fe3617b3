// What reads without locks may reuse. In lock mode 2 a work area that holds no lock may serve
// a record, or a walk through an index, from what it read less than 50 ms ago, as long as this
// process has written nothing since: what another program writes meanwhile shows once the copy
// is older, as it would have shown had the read come a moment later. Anything this process
// writes ends the reuse at once, and while the work area holds a lock it reads the file.
#pragma once

#include <cstdint>

namespace kordin::engine {

struct WorkArea;

struct ReadStamp {
  int64_t microseconds = 0;  // when the copy was read, on a coarse steady clock
  uint64_t generation = 0;   // the process's write generation then
};

// The stamp of a read made now.
ReadStamp stamp_now();

// A copy read at `stamp` is still good: younger than 50 ms, nothing written since.
bool stamp_fresh(const ReadStamp& stamp);

// As above for what the work area read; a table opened exclusively changes only by this
// process's writes, so its copies need no clock.
bool stamp_fresh(const WorkArea& area, const ReadStamp& stamp);

// The work area may reuse what it read: lock mode 2, and it holds no lock; or the table is
// opened exclusively.
bool reuse_allowed(const WorkArea& area);

// The clock stamps are read from, in microseconds. Tests put in their own to age a copy
// without waiting; nullptr puts back the coarse steady clock.
using StampClock = int64_t (*)();
void set_stamp_clock(StampClock clock);

}  // namespace kordin::engine

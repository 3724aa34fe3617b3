// Copies of index pages kept beyond the page buffers. The buffers hold a few dozen pages; a
// seek passes the same branch pages again and again, and the leaves of a million keys fill
// some thirty thousand pages, so a program seeking at random would otherwise read nearly every
// page it needs from the file.
//
// A copy is as good as the file while the file's update counter holds: copies are made of
// pages read under the index lock and of pages this program writes, used only while the index
// is known to be current (index_lock.h), and all forgotten when the counter moves, when the
// file is rebuilt and when it is closed. All files share one budget; copies not used for a
// while make room.
//
// A changed page that leaves the page buffers while its index is locked is parked here instead
// of written at once: the same leaf changes again and again during a run of updates, and only
// the last of it need reach the file, which it does when the index is released (before the
// header, as every changed page). Parked pages never make room; at most three quarters of the
// budget park.
#pragma once

#include <cstdint>
#include <functional>

#include "kordin_types.h"

namespace kordin::index {

// Copies the kept page at `address` of `file` into `page`: false when none is kept.
// `*parked` tells whether the copy is a changed page the file does not hold yet.
bool copy_kept_page(HFILE file, uint32_t address, uint8_t* page, bool* parked);

// The kept page at `address` of `file` where it lies, null when none is kept, its bytes on
// their way into the processor's cache for a copy_kept_page or a look that follows shortly.
// Valid until a page of any file is next kept, parked or forgotten; a page held as the file
// held it, or a parked change: only for hints that decide nothing.
const uint8_t* fetch_kept_page(HFILE file, uint32_t address);

// Parks a changed page: false when no more may park (the caller writes it then).
bool park_page(HFILE file, uint32_t address, const uint8_t* page);

// Writes the parked pages of the file through `write`, a run of pages that follow each other in
// the file at a time (address of the first, the pages one after another, their number: true
// when written); a page written stays as an ordinary copy. False at the first failed write.
using PageRunWriter = std::function<bool(uint32_t, const uint8_t*, uint32_t)>;
bool write_parked_pages(HFILE file, const PageRunWriter& write);

// Keeps (or replaces) the copy of a page as the file now holds it.
void keep_page(HFILE file, uint32_t address, const uint8_t* page);

// The file no longer holds what the copy says (a write that failed).
void forget_page(HFILE file, uint32_t address);

// Forgets every copy of the file's pages, parked ones too.
void forget_pages(HFILE file);

}  // namespace kordin::index

// Reading and writing the header and the pages of an NTX file, the page free list and file
// growth. Every failure is reported once with the file name.
#pragma once

#include <cstdint>

#include "index/descriptor.h"
#include "index/page_cache.h"

namespace kordin::index {

// Reads the first 538 bytes into the header copy and checks them (ntx_header.h); sets the
// geometry. 0, or -1 after 640 (short read) or 1442.
int read_header(IndexDescriptor& descriptor);

// Re-reads the header copy under the index lock, without the checks of an open: 0 or -1 (640).
int reread_header(IndexDescriptor& descriptor);

// Writes the header copy and 486 zero bytes at offset 0: 0, or -1 after 680.
int write_header(IndexDescriptor& descriptor);

// Writes only the 538 bytes of the header copy (an update of a file that may carry other
// programs' bytes after them): 0, or -1 after 680.
int write_header_copy(IndexDescriptor& descriptor);

// The file length, measured once and then kept up to date by page appends; -1 after 625.
int32_t index_file_length(IndexDescriptor& descriptor);

// Copies the kept copy of the page at `address` (page_copies.h) into the buffer as read_page
// does; false when none is kept.
bool read_kept_page(IndexDescriptor& descriptor, uint32_t address, PageBuffer& buffer);

// Reads the page at `address` into the buffer (from its kept copy when there is one), which
// takes the address, position 0 and a clear dirty flag. A bad address is 908, one past the end of the file 924, a short read 640, a
// count above the maximum 930. Returns 0 or -1.
int read_page(IndexDescriptor& descriptor, uint32_t address, PageBuffer& buffer);

// Writes the buffer's page at its address and clears its dirty flag: 0, or -1 after 680.
int write_page(IndexDescriptor& descriptor, PageBuffer& buffer);

// A changed page leaving the buffers: parked (page_copies.h) while the index is locked, else
// written. Clears the buffer's dirty flag: 0, or -1 after 680.
int park_or_write_page(IndexDescriptor& descriptor, PageBuffer& buffer);

// Writes the index's parked pages: 0, or -1 after 680.
int write_parked(IndexDescriptor& descriptor);

// A page address for a new page: the free-list head (whose link, ntx_page.h, becomes the new
// head), else the end of the file. Returns the address, or 0 after an error (640, 908).
uint32_t allocate_page(IndexDescriptor& descriptor);

// Puts an emptied page at the head of the free list and writes it: 0 or -1.
int free_page(IndexDescriptor& descriptor, PageBuffer& buffer);

}  // namespace kordin::index

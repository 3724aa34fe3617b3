// Copies of branch pages, kept per index file handle beyond the page cache: a seek passes the
// same few hundred branch pages again and again, and the page cache holds only a few dozen.
//
// A copy is as good as the file only while nothing changed it: copies are taken and used only
// under the index lock (whose update counter check drops every page when another program
// changed the file), forgotten when this program writes the page, and all dropped with the
// index's cached pages.
#pragma once

#include <cstdint>

#include "kordin_types.h"

namespace kordin::index {

// Copies the kept page at `address` of `file` into `page`: false when none is kept.
bool copy_branch_page(HFILE file, uint32_t address, uint8_t* page);

// Keeps a copy of a branch page just read (up to a bound per file; beyond it nothing is kept).
void keep_branch_page(HFILE file, uint32_t address, const uint8_t* page);

// The page is about to be written: its copy is no longer the file's.
void forget_branch_page(HFILE file, uint32_t address);

// Forgets every copy of the file's pages.
void forget_branch_pages(HFILE file);

}  // namespace kordin::index

// An index whose pages and header may no longer agree (a write of its changed pages failed, or
// a rebuild failed half-way over the file): it is marked in its header, where every program
// reads it as a bad index, and nothing of this process reads or changes it until a rebuild
// writes a whole new header.
#pragma once

#include "index/descriptor.h"

namespace kordin::index {

// Marks the index damaged: in the descriptor and, as far as the disk lets it, in the file's
// signature (the rest of the header stays, key expression and all, for the rebuild; the header
// copy keeps the signature unmarked, and no header is written over the mark until a rebuild).
// Reports nothing: the failure that led here was reported.
void mark_for_rebuild(IndexDescriptor& descriptor);

// A change of the tree's shape (a page split off, a new root, a page freed) goes to the file
// under the mark in its signature, so that a header left behind by a failure to write the
// pages never leads into a half-changed tree; the header written after them takes it away.
// The mark is written before the first page of such a change reaches the file: at the release
// that writes the pages, or at once for a page that is written at once (a freed page).
// False after 680: the page must not be written.
bool mark_before_reshape(IndexDescriptor& descriptor);

// For the readers and writers of an index: -1 after 908 with its name when it is damaged, 0
// otherwise.
int refuse_damaged(const IndexDescriptor& descriptor);

}  // namespace kordin::index

// An index whose pages and header may no longer agree (a write of its changed pages failed, or
// a rebuild failed half-way over the file): it is marked in its header, where every program
// reads it as a bad index, and nothing of this process reads or changes it until a rebuild
// writes a whole new header.
#pragma once

#include "index/descriptor.h"

namespace kordin::index {

// Marks the index damaged: in the descriptor, in the header copy and, as far as the disk lets
// it, in the file's signature (the rest of the header stays, key expression and all, for the
// rebuild). Reports nothing: the failure that led here was reported.
void mark_for_rebuild(IndexDescriptor& descriptor);

// Before the first change of the tree's shape (a page split off, a new root, a page freed)
// since the header was last written: the mark goes into the file's signature, so that a header
// left behind by a failure to write the pages never leads into a half-changed tree. The header
// written after the pages takes the mark away. False after 680: the change must not be made.
bool mark_before_reshape(IndexDescriptor& descriptor);

// For the readers and writers of an index: -1 after 908 with its name when it is damaged, 0
// otherwise.
int refuse_damaged(const IndexDescriptor& descriptor);

}  // namespace kordin::index

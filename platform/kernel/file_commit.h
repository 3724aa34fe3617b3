// Making file changes last, as DOS's commit-file and rename services do: a commit puts a
// file's written bytes on the disk before it returns; a rename replaces the target in one step,
// so that anyone looking finds either the old file or the new one under the name.
#pragma once

#include <string>

#include "kordin_types.h"
namespace kordin::kernel {

// Puts everything written to the open file on the disk: false when the disk refused.
bool commit_file(HFILE file);

// Renames the DOS name `from` over `to` (replaced if it exists) in one step, then commits the
// folder's entry: false when the rename failed (nothing changed then).
bool rename_file(const std::string& from, const std::string& to);

// Commits the folder that holds `dos_name`, so that files created, renamed or deleted in it
// stay so: false when the disk refused.
bool commit_folder_of(const std::string& dos_name);

}  // namespace kordin::kernel

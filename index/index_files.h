// Attaching an NTX file to a descriptor and detaching it: the file and header half of opening
// and closing an index (the key expression is index_keys.h's).
#pragma once

#include <string>
#include <string_view>

namespace kordin::index {

// The full name of an index file: extension .NTX added when missing, upper case. Opening
// refuses a name longer than the descriptor's 79 characters.
std::string index_file_name(std::string_view name);

// Takes a descriptor, opens the file (shared; read-only when `read_only`) and reads and checks
// its header. Returns the descriptor, or -1 after 620, 640 or 1442 (nothing stays open).
int open_index_file(std::string_view full_name, bool read_only, bool exclusive = false);

// Links the descriptor at the front of the work area's chain and selects it.
void attach_index(int descriptor, int area);

// Writes back (unless the table is read-only) or drops the pages, releases the lock, closes
// the file, frees the compiled expressions, unlinks the descriptor from its work area (clearing
// the selection when it was selected) and returns it to the pool. 0, or -1 after 904.
int close_index(int descriptor);

}  // namespace kordin::index

// Indexes kept current by the commands that change a table: the ones given with --index are
// opened (so the engine moves their keys with every change, and pack and zap rebuild them);
// any other index beside the table whose key names the table's fields is reported as possibly
// stale afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "arguments.h"

namespace kordin_tool {

// The option the changing commands take.
extern const OptionSpec kKeepIndex;

// Opens every --index of the invocation on the current table; false after saying why one
// would not open.
bool open_kept_indexes(const Invocation& invocation);

// A note that the engine keeps every key in a unique index (other programs keep one per
// value), for the commands that write one.
void warn_if_unique(int16_t number, const std::string& index);

// After a change to `table`: each .ntx file in its folder that was not kept and whose key (or
// condition) names one of the table's fields gets a warning. `keys_changed` false (only
// deletion marks changed) warns only of conditional indexes, whose condition may ask DELETED().
void warn_of_stale_indexes(const std::string& table, const Invocation& invocation, bool keys_changed);

}  // namespace kordin_tool

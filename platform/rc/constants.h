// The named constants a resource script may use in place of numbers: window, dialog and
// control styles, virtual keys and the standard dialog command ids, with their standard
// values. Scripts have no #define; this table is all the names there are.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kordin::rc {

// The value of an upper-case constant name, or nothing for a name the table does not hold.
std::optional<std::int64_t> script_constant(std::string_view name);

}  // namespace kordin::rc

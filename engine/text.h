// Small text helpers shared by the engine: ANSI case-insensitive comparison, trimming.
#pragma once

#include <string>
#include <string_view>

namespace kordin::engine {

// Equal without regard to case (Windows-1252 letters).
bool equal_ignoring_case(std::string_view a, std::string_view b);

// The text without trailing blanks.
std::string_view trim_right(std::string_view text);

// The text in upper case (Windows-1252 letters).
std::string to_upper(std::string_view text);

}  // namespace kordin::engine

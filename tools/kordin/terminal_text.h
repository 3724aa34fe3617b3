// Table text is Windows-1252; the terminal speaks UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kordin_tool {

std::string to_terminal(std::string_view ansi);

}  // namespace kordin_tool

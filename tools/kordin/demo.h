// The parts of the kordin demo.
#pragma once

#include <filesystem>
#include <string>

namespace kordin_tool {

void heading(const char* text);

// An error box and the retry question, on the screen or pictured.
void show_windows(const std::filesystem::path& folder, const std::string& table);

// A browse window on the customers, on the screen or pictured.
void show_browse(const std::filesystem::path& folder, const std::string& table);

// Customers and orders made from nothing: memos, indexes, a relation, copy, append and pack.
void show_tables(const std::filesystem::path& folder);

}  // namespace kordin_tool

// The key expression of an index: compiling it on open, the check against a blank record, the
// key of the current record buffer, and search keys made from a caller's text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kordin::index {

// The key expression text for callers: converted to ANSI unless the task works in ANSI.
std::string key_expression_text(int descriptor);
std::string condition_text(int descriptor);

// Compiles the key and, when the index has one, the condition for the current work area:
// 0, or -1 after the compiler's error (nothing stays compiled).
int compile_index_expressions(int descriptor);

// Evaluates the key once, on a blank record of the work area `area` (-1: as it stands), and
// keeps its type: a logical key, and a numeric one while numeric indexes are off, are 1120; a
// character key of another length than the header's is 1100. 0 or -1.
int check_key(int descriptor, int area);

// The key of the owning work area's current record buffer, key-length bytes, into `out`
// (room for 338). Returns false when there is none (no result; a numeric key while numeric
// indexes are off).
bool record_key(int descriptor, uint8_t* out);

// The bytes a seek looks for: the caller's text in OEM unless the task works in ANSI, and for
// a numeric key the numeric key transform of at most 32 characters (the caller gives the
// number right-aligned as stored). False when numeric indexes are off for a numeric key.
bool search_key(int descriptor, std::string_view text, std::string& out);

}  // namespace kordin::index

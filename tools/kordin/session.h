// How the tool talks to the engine: C strings, errors recorded silently and printed to stderr
// as the engine's numbered messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kordin.h"

namespace kordin_tool {

// Sets the engine up for a command-line host (C-string results, recorded errors).
void start_session();

// Prints any recorded engine error to stderr as "kordin: <number> <text>"; true when there was
// one.
bool print_engine_error();

// The text of a string result in C-string mode.
std::string text_of(KDSTR result);

// One field of the current table, from its 18-byte descriptor.
struct Field {
  std::string name;
  char type;
  int length, decimals, offset;
};
std::vector<Field> current_fields();

// A record number argument: 0 when it is not a positive decimal number.
int32_t record_number_argument(const std::string& text);

// Opens a table read-only; 0 after printing the engine's error.
int16_t open_read_only(const std::string& file);

}  // namespace kordin_tool

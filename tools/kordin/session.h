// How the tool talks to the engine: C strings, errors recorded silently and printed to stderr
// as the engine's numbered messages; tables opened read-only unless the command writes, each
// under its base name as alias.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exit_codes.h"
#include "kordin.h"

namespace kordin_tool {

struct TableFacts;

// Sets the engine up for a command-line host (C-string results, recorded errors, reads that
// take no locks, numeric index keys).
void start_session();

// Prints any recorded engine error to stderr as "kordin: <number> <text>" and notes its exit
// code; true when there was one.
bool print_engine_error();

// After engine error `number`: when an expression failed on a word, names the field or the
// function that is not known.
void name_expression_fault(int number);

// Prints "kordin: TEXT" to stderr and notes `code` as the exit code.
void complain(ExitCode code, const std::string& text);

// After a change failed: when another program's lock stopped it (610 noted), says which record
// (0: the table) of which file is locked.
void explain_busy(const std::string& file, int32_t record);

// True when `file` (with `extension` when it has none) is a file; otherwise says it is missing
// or a folder (`what` it should be: "a table").
bool file_is_there(const std::string& file, const std::string& extension, const char* what);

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

// Opens a table, read-only unless `writable`, and gives it its base name as alias when the
// name fits one ("ntx_char" for ntx_char.dbf), so that keys naming their table work. The area
// number, or 0 after printing why not.
int16_t open_table(const std::string& file, bool writable);

// Reads the table's header facts (the code page from `encoding` when given) and opens it as
// open_table does, the facts then holding the engine's field names; false after printing why.
bool open_table_with_facts(const std::string& file, const std::string& encoding, bool writable,
                           TableFacts& facts);

}  // namespace kordin_tool

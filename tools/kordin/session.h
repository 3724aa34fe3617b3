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

// The number of the engine error printed last (0 before any).
int last_engine_error();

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

// False after saying so when a table is there at `file` already (in any case of its name):
// create never writes over one.
bool no_table_at(const std::string& file);

// False after saying so when something other than a file stands where the table's memo file
// should be (a FIFO, a folder ...): a command that writes memos or copies them does not start.
bool memo_file_usable(const std::string& file);

// True when a copy may write a table at `file`: nothing is there, an empty file, or a table it
// replaces; false after saying so for anything else (a memo file, an index, a folder ...).
bool may_become_table(const std::string& file);

// True after saying so when `other` names the table `file` itself (in any case of its name, or
// through a link): a copy onto it, or an append from it, would read what it destroys.
bool is_the_same_table(const std::string& file, const std::string& other);

// Goes to `record` of the open table `file`; false after saying why not ("people.dbf has no
// record 9: it holds 3", exit 3, or the engine's error).
bool go_to_record(const std::string& file, int32_t record);

// True when the table holds each record, looked at read-only before a change so that a
// refused one stamps no date either; false after saying which is not there.
bool records_are_there(const std::string& file, const std::vector<int32_t>& records);

// Opens a table, read-only unless `writable`, and gives it its base name as alias when the
// name fits one ("ntx_char" for ntx_char.dbf), so that keys naming their table work. The area
// number, or 0 after printing why not.
int16_t open_table(const std::string& file, bool writable);

// Reads the table's header facts (the code page from `encoding` when given) and opens it as
// open_table does, the facts then holding the engine's field names; false after printing why.
bool open_table_with_facts(const std::string& file, const std::string& encoding, bool writable,
                           TableFacts& facts);

}  // namespace kordin_tool

// Creating tables: a new DBF file (and its empty memo file) from a list of field descriptors,
// left open in a work area.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/field_descriptor.h"

namespace kordin::engine {

// The most fields a header can describe (its length must stay below 32768).
constexpr int kMaxFields = 1022;
// One field of KDCREATEDBF's list: name 10, type 1, length 3 digits, decimals 2 digits.
constexpr size_t kFieldTextSize = 16;

// Creates the table `name` (".DBF" added without an extension) with the fields, each one
// corrected as a new table needs it (upper-case names of A-Z, 0-9 and "_", known types,
// lengths of the type), replacing any file of that name; a table the calling task has open
// under that name is closed first. The new table is opened in a work area that becomes
// current. Returns the work area's 0-based index, or -1 after a reported error.
int create_table(std::string_view name, const std::vector<FieldDescriptor>& fields);

// The same for a table built whole before it takes its name (a copy): the files are made under
// the name `working` (its memo file beside it, whose header already names `name`'s base name)
// and opened there; the caller renames them. A table the task has open as `name` is closed.
int create_table_as(std::string_view name, std::string_view working,
                    const std::vector<FieldDescriptor>& fields);

// The memo file of a table file name: its base with ".DBT" in the name's case.
std::string memo_name_for(const std::string& table_name);

// The descriptors of KDCREATEDBF's field texts.
std::vector<FieldDescriptor> fields_from_texts(const char* texts, int count);

// After a create that leaves the table closed: resets the new work area, releases its locks,
// closes it and makes `previous` (0-based, -1 none) current again when it is still open.
void close_created_table(int index, int previous);

}  // namespace kordin::engine

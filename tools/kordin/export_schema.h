// The SQL shape of an exported table: its columns, and the SQL index an NTX key stands for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export_target.h"
#include "table_facts.h"

namespace kordin_tool {

// One column per field (named as the field is, in lower case for PostgreSQL), and the deleted
// flag as "_deleted" when deleted records go too.
std::vector<ExportColumn> export_columns(const TableFacts& facts, bool lower_case, bool with_deleted);

// The index on the columns of a key made of fields joined by "+", each the field itself,
// UPPER(field), DTOS(field) or STR(field ...); none for any other key.
std::optional<ExportIndex> index_for_key(const std::string& key, const std::vector<ExportColumn>& columns,
                                         const std::string& name);

// A name quoted for SQL: "name", inner quotes doubled.
std::string quoted_name(const std::string& name);

}  // namespace kordin_tool

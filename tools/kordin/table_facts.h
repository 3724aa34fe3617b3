// What the tool tells of a table from its header, read beside the engine: the version byte and
// its meaning, the code page, the memo file, and each field with its raw descriptor (names
// decoded from the code page, the flags of Visual FoxPro's fields).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "code_pages.h"

namespace kordin_tool {

struct TableField {
  std::string name;         // decoded to UTF-8, as stored
  std::string engine_name;  // as the engine names it (for the exports that take a field name)
  char type;
  int length, decimals, offset;
  uint8_t flags;           // Visual FoxPro: 0x01 system field, 0x02 may be null
  int null_bit = -1;       // its bit in _NullFlags when it may be null
  int varlength_bit = -1;  // its bit in _NullFlags for a V or Q field
  bool system() const { return (flags & 0x01) != 0 || type == '0'; }
};

struct TableFacts {
  std::string path;  // as the user gave it
  uint8_t version = 0;
  uint8_t driver = 0;  // the language-driver byte
  int year = 0, month = 0, day = 0;
  const CodePage* page = nullptr;  // null: the table names none and its text is ASCII
  bool guessed = false;            // the table names none: `page` is what its text looks like
  std::string page_source;         // where the code page comes from, for info
  std::vector<TableField> fields;
  std::string memo_file;  // the memo file beside the table, empty when it has no memo fields
  bool memo_found = false;
  int null_flags = -1;  // the index of the _NullFlags field, -1 none
  bool foxpro() const;
};

// What the version byte says ("dBASE III with memo file" ...).
std::string version_meaning(uint8_t version);

// The file a name given on the command line stands for: as given, with ".dbf" when it has no
// extension, or the one name in its folder that differs from it only in case.
std::string existing_file(const std::string& path, const std::string& extension);

// Reads the header of the table at `path`. `encoding` (from --encoding) overrides the code page
// the table names; false with `error` set when the header cannot be read or the encoding is
// unknown.
bool read_table_facts(const std::string& path, const std::string& encoding, TableFacts& facts,
                      std::string& error);

// Fills in the engine's names of the fields of the current table (same order).
void take_engine_names(TableFacts& facts);

}  // namespace kordin_tool

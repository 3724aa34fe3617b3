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
  std::string memo_stand_in;  // what is there in its place when it is no file ("a folder" ...)
  int null_flags = -1;  // the index of the _NullFlags field, -1 none
  size_t header_length = 0;      // as bytes 8-9 say
  size_t header_read = 0;        // how much of it the file holds
  size_t record_length = 0;      // as bytes 10-11 say
  bool foxpro() const;
};

// What is wrong with the header's own numbers (the engine refuses such a table): the file
// ending inside the header, a header length that holds no fields or is past any header, a
// record length that is not 1 + the fields' lengths. Empty when they agree.
std::string header_damage(const TableFacts& facts);

// "its memo file T.DBT is missing" (or "... is a folder" and the like), for a table whose memo
// file cannot be read.
std::string memo_absence(const TableFacts& facts);

// What the version byte says ("dBASE III with memo file" ...).
std::string version_meaning(uint8_t version);

// What stands at `path` when it is no file to read: "a folder", "a FIFO", "a device", "a
// socket", "a dangling link (to T)"; empty when nothing is there, or a file is.
std::string what_stands_at(const std::string& path);

// The regular file (or link to one) a name given on the command line stands for: as given,
// with ".dbf" when it has no extension, or the one name in its folder that differs from it
// only in case. Empty when there is none: a FIFO or a device is never opened, so nothing waits.
std::string existing_file(const std::string& path, const std::string& extension);

// Reads the header of the table at `path`. `encoding` (from --encoding) overrides the code page
// the table names; false with `error` set when the header cannot be read or the encoding is
// unknown.
bool read_table_facts(const std::string& path, const std::string& encoding, TableFacts& facts,
                      std::string& error);

// Fills in the engine's names of the fields of the current table (same order).
void take_engine_names(TableFacts& facts);

}  // namespace kordin_tool

// The memo file of a work area: its name, opening it on first use, positioned reads and
// writes, the header with its next-free-block number, and a fresh file for a new table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/work_area.h"
#include "kordin_types.h"

namespace kordin::memo {

// The table's file name (path kept) without its extension, upper case, with ".DBT" (".FPT"
// for a FoxPro-family table, ".DCT" for its database container's ".DBC").
std::string memo_file_name(const engine::WorkArea& area);

// The work area's memo file, opened deny-none (read-only for a read-only table) when it is not
// open yet; the block length becomes 512 (an FPT file's own). -1 after 620 (reported by the
// open), or for an FPT file after 640 or 1310 (fpt_block_size).
HFILE open_memo_file(engine::WorkArea& area);
// Closes the memo file if it is open; the handle becomes -1.
void close_memo_file(engine::WorkArea& area);

// The file's length in bytes, -1 when it cannot be had.
int64_t file_length(HFILE file);

// Reads up to n bytes at `offset`: the bytes read, or -1 after 640.
int32_t read_at(HFILE file, int64_t offset, void* buffer, int32_t n);
// Writes n bytes at `offset`: 0, or -1 after 680 (a short write counts as a failure).
int32_t write_at(HFILE file, int64_t offset, const void* buffer, int32_t n);

// The next free block from the header: the number, or -1 after 640.
int64_t read_next_free(HFILE file);
// Rewrites the next free block followed by its 0x1A mark: 0, or -1 after 680.
int write_next_free(HFILE file, uint32_t block);

// The 24-byte header of a new memo file whose base name is `base` (cut to 8 characters).
std::string new_memo_header(std::string_view base);
// Creates (or replaces) the memo file `name` holding only the new header: 0, or -1 after 600
// (the file cannot be created) or 680 (short write), with the name as the text. With `like`
// (a table) it is a working file that will take the memo file's place (file_names.h: never
// through a link, with the table's group and mode); without, a file the caller names. The
// header names `table_base` when given (a working file of a new table, that takes the table's
// name later, file_names.h as well), else the file's own base name.
int create_memo_file(const std::string& name, const std::string& like = {},
                     const std::string& table_base = {});

}  // namespace kordin::memo

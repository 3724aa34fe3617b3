// The work area: one per open table, a record of the work-area slot table.
//
// The record is plain data (it moves when the slot table grows), so it holds raw pointers to
// blocks it owns and frees them itself when the table is closed. Fields keep the order in which
// the engine has always laid them out; a field's comment names what owns its behaviour.
#pragma once

#include <cstdint>

#include "engine/browse_definition.h"
#include "engine/read_stamp.h"
#include "kordin_types.h"

namespace kordin::engine {

struct FieldDescriptor;

constexpr int kFileNameSize = 80;   // full name, upper case, NUL-terminated: 79 characters
constexpr int kHeaderCopySize = 10; // version, date (3), record count (4), header length (2)

// Lock states of a work area.
enum LockState : int16_t { kNoLock = -1, kAppendLock = 0, kFileLock = 1 };

struct WorkArea {
  int16_t previous;                 // chain link towards the head, -1 at the head
  int16_t next;                     // chain link away from the head, -1 at the end
  char file_name[kFileNameSize];    // full file name as opened, upper case
  HFILE table_file;                 // the DBF file
  int32_t locked_record;            // the one record this work area holds locked; 0 none
  int16_t lock_state;               // LockState
  int32_t record_number;            // current record, 1-based; count + 1 at end of file
  int16_t bof;                      // beginning of file reached
  int16_t eof;                      // end of file reached
  HFILE memo_file;                  // -1 until the memo file is opened
  int16_t memo_block_length;        // 512 once the memo file is open
  int16_t record_length;            // bytes per record including the deletion flag
  char* record_buffers;             // stored copy, then current record, then one NUL
  char* record;                     // the current record buffer (the second buffer)
  int16_t record_changed;           // the current buffer must be written before moving
  int16_t field_count;
  FieldDescriptor* fields;          // field_count descriptors
  int16_t first_index;              // first open index descriptor of this table, -1 none
  int16_t selected_index;           // index ordering navigation, -1 natural order
  uint8_t header_copy[kHeaderCopySize];
  int16_t open_again;               // opened with KDUSEDBFAGAIN
  // Records read ahead while no record locks are taken (record_io.cpp): the block, the first
  // record it holds and how many, and when it was read.
  char* read_ahead;
  int32_t read_ahead_first;
  int32_t read_ahead_count;
  ReadStamp read_ahead_stamp;       // when the window was read
  int16_t foxpro_layout;            // a FoxPro-family table: read only, memos in .FPT (dbf_header.cpp)

  // Everything from here on is given its value at every open (reset_work_area_defaults).
  int16_t found;                    // result of the last seek
  int16_t exact;                    // KDEXACTON / KDEXACTOFF
  void* filter;                     // nonzero while a filter is set
  HTASK owner_task;                 // the task that opened the table
  JoinDefinition join;              // the join to a child table
  BrowseDefinition browse;          // table declaration, user menu, appearance
  WindowPlacement browse_placement; // where the next popup browse window goes
  MemoWindowPlacement memo_window;
  int16_t read_only;                // record writes are skipped
  void* compiled_filter;
  int16_t relation_count;
  HGLOBAL relation_table;
  void* locate_expression;
  // The record whose stored copy holds what this work area itself wrote there while holding
  // the record locked (record_write.cpp), so a write need not read it back; 0 none.
  int32_t stored_as_written;
  // The record this work area appended last and has held locked ever since, with the append
  // lock: while both hold, no program of either locking convention can have appended, so the
  // cached count is the file's (record_write.cpp); 0 none.
  int32_t appended_record;
  // Opened exclusively: the share lock keeps every other open of the file out, so nobody else
  // reads, writes or locks it. Locks are then only bookkeeping (no byte-range calls), the
  // record count stays known and records are read ahead freely (locks.cpp, record_io.cpp).
  int16_t exclusive;
  // The record appended blank and not written yet: its first write puts it, with the end-of-file
  // mark, in the file in one system call (record_write.cpp); 0 none.
  int32_t unwritten_append;
  // How the windows show the table's text (KDXWINDOWTEXT): its code page (0 Windows-1252) and
  // the flags (memo text, four-digit years).
  int32_t window_code_page;
  int16_t window_text_flags;
};

// The cached record count lives in the header copy: -1 means unknown.
int32_t cached_record_count(const WorkArea& area);
void set_cached_record_count(WorkArea& area, int32_t count);
// The header length from the header copy (bytes 8-9).
uint16_t header_length(const WorkArea& area);

}  // namespace kordin::engine

// How a pack survives a process killed at any moment. Nothing of the table or its memo file
// changes until the new state is complete beside them:
//
//   name.$$R  the kept records from the first one that changes, as they will be stored
//   name.$$$  the new memo file, the kept records' memos in record order
//   name.$$P  the pack marker: what the new table is (written last, with a checksum)
//
// Both new files are on the disk before the marker is written; once the marker is on the disk
// the pack is decided and is finished by whoever comes next: the records of name.$$R are
// copied over the table's, the table is cut after its new last record, name.$$$ is copied over
// the memo file under the memo file's lock and deleted, name.$$R is deleted, the table's
// indexes are rebuilt and the marker deleted last. Every step can be done again, so a kill
// while finishing is finished too. Without a whole marker the pack never happened: the new
// files are deleted and the table and its memo file are as they were.
//
// Removing a range of records and zap take the same way (table_rewrite.h).
//
// The table and the memo file are changed in place (never replaced by other files), so other
// programs that have them open keep reading and writing the files everyone else sees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/work_area.h"

namespace kordin::engine {

// The working files are made for the pack alone: never opened through a link planted at their
// names (file_names.h), so a link at the marker's name is no marker.
struct PackFiles {
  std::string records;  // name.$$R
  std::string memo;     // name.$$$
  std::string marker;   // name.$$P
  std::string memo_file;  // name.DBT
  std::string table;      // name.DBF, whose group and mode the working files take
};
PackFiles pack_files(const WorkArea& area);

// What the marker holds.
struct PackPlan {
  int32_t first_changed = 1;  // the first record name.$$R holds
  int32_t new_count = 0;      // the records the table keeps
  uint16_t record_length = 0;
  bool memo_switch = false;   // name.$$$ replaces the memo file
  std::vector<std::string> indexes;  // the open index files to rebuild
};

// Writes the marker and puts it on the disk: from then on the pack is finished even if this
// process dies. 0, or -1 after 600/680 (the marker is then deleted: nothing was decided).
int commit_pack(const PackFiles& files, const PackPlan& plan);

// The decided pack's changes to the table and its memo file (not the indexes): 0, or -1 after
// a reported error (the marker stays, so the next open tries again).
int apply_pack(WorkArea& area, const PackFiles& files, const PackPlan& plan);

// Deletes the pack's files, the marker last: an unfinished pack leaves nothing behind.
void remove_pack_files(const PackFiles& files);

// At the open of a table: a pack a killed process left is finished (marker on the disk) or
// undone (no marker), and its files deleted, when no other program holds the table (a table
// opened for reading too, where its files can be written). 0, or -1 after a reported error (the
// table must not be used then).
int finish_interrupted_pack(int area_index);

}  // namespace kordin::engine

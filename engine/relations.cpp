/*
 * Keeps child tables in step with their parent. Each work area holds a table of relation entries
 * in a global memory block; after a parent's record is read, each entry's expression is evaluated
 * on that record, its text is sought in the child's selected index, and the child is read there or
 * sent to its end. Reading the child with relations carries the walk on to its own children. The
 * path of parents being placed is shared by the whole walk and stops cycles. Index and expression
 * work goes through two sets of hooks, which must be installed before a relation can be added.
 */
#include "engine/relations.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "engine/locks.h"
#include "engine/memory_block.h"
#include "engine/navigation.h"
#include "engine/record_io.h"
#include "engine/seams.h"
#include "engine/tables.h"
#include "kordin_win_kernel.h"

namespace kordin::engine {

namespace {

// One relation: the child work area (0-based), the expression text (a 512-byte block) and its
// compiled form.
struct RelationEntry {
  int16_t child;
  // Both pointers belong to the entry in the parent's table; copies made for a walk only borrow
  // them.
  char* text;
  uint8_t* compiled;
};

RelationIndex g_index;
RelationExpressions g_expressions;
// The work areas whose children are being placed: a relation leading back into one of them
// would follow itself for ever.
std::vector<int> g_path;

// Returns a copy so that the global block is unlocked before the caller moves a child, which can
// lead back into this code for other work areas.
std::vector<RelationEntry> entries_of(const WorkArea& area) {
  std::vector<RelationEntry> entries;
  if (area.relation_count <= 0 || !area.relation_table) return entries;
  const auto* table = static_cast<const RelationEntry*>(GlobalLock(area.relation_table));
  if (table) entries.assign(table, table + area.relation_count);
  GlobalUnlock(area.relation_table);
  return entries;
}

// Makes a work area current for one scope and restores the previous one on every way out, since
// the expression hooks work on the current area.
class CurrentArea {
 public:
  explicit CurrentArea(int index) : previous_(engine().current_area) { select(index); }
  ~CurrentArea() { engine().current_area = previous_; }
  CurrentArea(const CurrentArea&) = delete;
  CurrentArea& operator=(const CurrentArea&) = delete;
  static void select(int index) { engine().current_area = static_cast<int16_t>(index); }

 private:
  int16_t previous_;
};

bool on_path(int index) { return std::find(g_path.begin(), g_path.end(), index) != g_path.end(); }

// Steps nest strictly, so the path holds only the ancestors of the area being placed. With A
// related to B and B back to A, the path is A, B when B's entries are followed, and the one for A
// is skipped.
class PathStep {
 public:
  explicit PathStep(int index) { g_path.push_back(index); }
  ~PathStep() { g_path.pop_back(); }
  PathStep(const PathStep&) = delete;
  PathStep& operator=(const PathStep&) = delete;
};

int area_index(const WorkArea& area) {
  for (int i = engine().chain_head; i >= 0; i = engine().work_areas.next(i)) {
    if (work_area_at(i) == &area) return i;
  }
  return -1;
}

// The end position is one past the last record: 13 for a table of 12. An empty table gives record
// 1 with both eof and bof set, and a failed count is treated as empty.
void go_to_end_position(WorkArea& area) {
  const int32_t count = std::max(record_count(area), 0);
  blank_buffer(area);
  area.record_number = count + 1;
  area.eof = 1;
  if (count == 0) area.bof = 1;
}

void send_children_to_end(int parent) {
  const WorkArea* area = work_area_at(parent);
  if (!area) return;
  PathStep step(parent);
  for (const RelationEntry& entry : entries_of(*area)) {
    WorkArea* child = work_area_at(entry.child);
    if (!child || on_path(entry.child)) continue;
    CurrentArea current(entry.child);
    // Pending changes have to go out before the buffer is blanked.
    flush_changed_record(*child);
    go_to_end_position(*child);
    send_children_to_end(entry.child);
  }
}

// Reads record n into the current buffer without locks or relations: a candidate to test.
bool read_candidate(WorkArea& area, int32_t n) {
  if (n <= 0 || read_stored_record(area, n) != 0) return false;
  std::memcpy(area.record, area.record_buffers, static_cast<size_t>(area.record_length));
  area.record_number = n;
  return true;
}

// The first record from the index's current key on whose key still starts with the key
// looked for and which passes the child's filter, read with relations.
bool first_passing(WorkArea& child, const std::string& key) {
  const int descriptor = child.selected_index;
  for (;;) {
    const int32_t record = g_index.key_record(descriptor);
    if (!read_candidate(child, record)) return false;
    std::string candidate;
    // The key is built from the record buffer, which is why the candidate was read first. Looking
    // for SM accepts SMITH but ends the search at SN, or at a key shorter than the one sought.
    if (!g_index.record_key(descriptor, &candidate) || candidate.size() < key.size() ||
        candidate.compare(0, key.size(), key) != 0) {
      return false;
    }
    const int passes = g_expressions.record_passes(child);
    if (passes < 0) return false;
    // The candidate was read without relations, so the accepted record is read again to bring the
    // child's own children along.
    if (passes > 0) return read_record(child, record, true) == kMoved;
    if (g_index.skip(descriptor, 1) != 1) return false;
  }
}

bool index_hooks_present() {
  return g_index.seek && g_index.key_record && g_index.skip && g_index.record_key;
}

// The key text of the relation on the parent's record, false when it cannot be had.
bool relation_key(int parent, const RelationEntry& entry, std::string& key) {
  CurrentArea current(parent);
  return g_expressions.evaluate(entry.compiled, &key);
}

// A child that cannot be sought, for want of a key text, an index order or hooks, stays where it
// is.
void reposition_child(int parent, const RelationEntry& entry) {
  WorkArea* child = work_area_at(entry.child);
  std::string text;
  if (!child || !relation_key(parent, entry, text)) return;
  CurrentArea current(entry.child);
  // Flushing comes before the seek because placing the child replaces its buffer.
  if (!index_order(*child) || !index_hooks_present() || flush_changed_record(*child) != 0) return;
  child->bof = 0;
  child->eof = 0;
  std::string key;
  const int found = g_index.seek(child->selected_index, text, &key);
  release_index_locks(*child);
  if (found < 0) return;
  bool placed = false;
  // Exact and partial matches count as found; 2 (a greater key) and 3 (nothing greater) send the
  // child to its end.
  if (found == 0 || found == 1) {
    placed = child->filter ? first_passing(*child, key)
                           : read_record(*child, g_index.key_record(child->selected_index),
                                         true) == kMoved;
  }
  if (!placed) {
    go_to_end_position(*child);
    // No record of the child was read, so nothing else would move its children.
    send_children_to_end(entry.child);
  }
}

void free_entry(RelationEntry& entry) {
  free_block(entry.text);
  // A compiled form exists only if the compile hook made one, so an entry that failed earlier
  // never reaches the release hook.
  if (entry.compiled) g_expressions.release(entry.compiled);
  entry = RelationEntry{0, nullptr, nullptr};
}

// The text and compiled expression of a new relation: false when the text does not give a
// character value.
bool prepare_entry(const char* text, RelationEntry& entry) {
  entry.text = static_cast<char*>(allocate_block(kRelationTextSize));
  if (!entry.text) return false;
  std::strncpy(entry.text, text, kRelationTextSize - 1);
  if (!g_expressions.compile || !g_expressions.compile(entry.text, &entry.compiled)) {
    free_entry(entry);
    return false;
  }
  return true;
}

}  // namespace

// The child is not moved here; it takes its place the next time the parent's record is read with
// relations.
int set_relation(int child, const char* text) {
  const int parent = engine().current_area;
  WorkArea* area = current_work_area();
  if (!area || child == parent || !text) return -1;
  if (area->relation_count >= kMaxRelations || !is_open_area(child)) return -1;
  if (area->record_number <= 0) go_top(*area);
  RelationEntry entry{static_cast<int16_t>(child), nullptr, nullptr};
  if (!prepare_entry(text, entry)) return -1;
  area = work_area_at(parent);
  if (!area->relation_table) {
    // Sized at once for the full 8 entries, so adding a relation never moves or grows the block.
    area->relation_table = GlobalAlloc(GHND, sizeof(RelationEntry) * kMaxRelations);
    if (!area->relation_table) return free_entry(entry), -1;
  }
  auto* table = static_cast<RelationEntry*>(GlobalLock(area->relation_table));
  if (!table) return free_entry(entry), -1;
  // From here the table owns the text and compiled form, and free_relations gives them back.
  table[area->relation_count++] = entry;
  GlobalUnlock(area->relation_table);
  return 0;
}

void free_relations(WorkArea& area) {
  if (area.relation_table) {
    if (auto* table = static_cast<RelationEntry*>(GlobalLock(area.relation_table))) {
      for (int i = 0; i < area.relation_count; ++i) free_entry(table[i]);
    }
    GlobalUnlock(area.relation_table);
    GlobalFree(area.relation_table);
  }
  area.relation_table = 0;
  area.relation_count = 0;
}

// Does nothing for an area already being placed further up the walk, or for one not in the chain
// of work areas.
void reposition_related(WorkArea& parent) {
  const int index = area_index(parent);
  if (index < 0 || on_path(index)) return;
  PathStep step(index);
  for (const RelationEntry& entry : entries_of(parent)) {
    if (!on_path(entry.child)) reposition_child(index, entry);
  }
}

void send_related_to_end(WorkArea& parent) {
  const int index = area_index(parent);
  if (index >= 0) send_children_to_end(index);
}

void set_relation_index(const RelationIndex& hooks) { g_index = hooks; }
void set_relation_expressions(const RelationExpressions& hooks) { g_expressions = hooks; }

}  // namespace kordin::engine

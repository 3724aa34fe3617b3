// The library frame: library load, the engine tables, and the guard every export begins with.
#pragma once

#include "engine/engine_state.h"
#include "platform/kernel/tasks.h"

namespace kordin::engine {

// The guard every export begins with: one call at a time inside the library, and the library
// loaded (the first call into it runs the load, and its task becomes the loading task).
class ExportCall {
 public:
  ExportCall();
  ExportCall(const ExportCall&) = delete;
  ExportCall& operator=(const ExportCall&) = delete;

 private:
  kernel::LibraryCall call_;
};

// Runs library load once: settings table, global language from the profile, engine tables,
// the loading task's settings. Returns 1 on success.
int library_load();

// Builds the engine tables when the needs-initialisation flag is set; the calling task becomes
// task-table entry 0. Returns true when the tables exist afterwards.
bool build_engine_tables(const TableSizes& sizes);

// Frees the engine tables and sets the needs-initialisation flag (open tables are lost).
void release_engine_tables();

// Deletes the shared drawing objects if they exist; false when they were already deleted.
bool delete_drawing_objects();

// Writes the language to the profile key kdlanguage of section kordin.
void write_global_language(int16_t language);

// Forgets every table, task and setting, as if the library had just been loaded (tests only;
// open files are closed).
void reset_engine_for_tests();

}  // namespace kordin::engine

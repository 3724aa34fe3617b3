// The extension's entry: SQLite finds it by the file's name (libkordin_sqlite.so gives
// sqlite3_kordinsqlite_init) or as sqlite3_extension_init.
#include "virtual_table.h"

SQLITE_EXTENSION_INIT1

namespace {

int register_module(sqlite3* db, char** message, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  const int result = sqlite3_create_module(db, "kordin", &kordin_sqlite::kordin_module(), nullptr);
  if (result != SQLITE_OK) *message = sqlite3_mprintf("kordin: the module could not be registered");
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int sqlite3_kordinsqlite_init(sqlite3* db, char** message,
                                                                              const sqlite3_api_routines* api) {
  return register_module(db, message, api);
}

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** message,
                                                                           const sqlite3_api_routines* api) {
  return register_module(db, message, api);
}

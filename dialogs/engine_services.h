// What the engine's own dialogs ask of the engine above them: the task's language, the message
// box of a numbered error, and the description of a table. The engine installs these at
// library load; until then the dialogs use English, a plain box and no table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kordin::dialogs {

struct FieldSummary {
  std::string name;  // as stored, trailing blanks and all
  char type = 'C';
  int length = 0, decimals = 0;
};

struct TableSummary {
  std::string file_name;
  int32_t records = 0;
  int record_length = 0;
  std::vector<FieldSummary> fields;
};

struct EngineServices {
  int (*task_language)() = nullptr;
  void (*show_error)(int number) = nullptr;  // KDERRORMSG
  // The table of a work area (0-based; -1 the current one); false when there is none.
  bool (*describe_table)(int area, TableSummary& out) = nullptr;
};

void set_engine_services(const EngineServices& services);
int task_language();
void show_error(int number);
bool describe_table(int area, TableSummary& out);

}  // namespace kordin::dialogs

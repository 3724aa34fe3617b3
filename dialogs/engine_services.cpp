/*
 * Keeps one set of engine callbacks and falls back when a callback is null: language 0, a plain
 * message box, no table.
 */
#include "dialogs/engine_services.h"

#include <string>

#include "kordin_win_dialogs.h"

namespace kordin::dialogs {
namespace {

EngineServices& services() {
  // Built on first use and never deleted, so it works during static initialisation and at exit.
  static auto* s = new EngineServices;
  return *s;
}

}  // namespace

void set_engine_services(const EngineServices& s) { services() = s; }

int task_language() { return services().task_language ? services().task_language() : 0; }

void show_error(int number) {
  if (services().show_error) {
    services().show_error(number);
    return;
  }
  const std::string text = "Error: " + std::to_string(number);
  MessageBox(0, text.c_str(), "Kordin Error", MB_OK | MB_ICONHAND);
}

bool describe_table(int area, TableSummary& out) {
  return services().describe_table && services().describe_table(area, out);
}

}  // namespace kordin::dialogs

// kdload: keeps the library loaded and initialised while it runs. Only one copy runs for a
// user's profile; a second one ends at once.
#include <cstdio>
#include <cstring>

#include "kordin_win.h"
#include "loader/loader_window.h"

namespace {

constexpr char kUsage[] =
    "usage: kdload\n"
    "\n"
    "The engine's classic loader: it loads the Kordin library, registers itself as an engine\n"
    "task and keeps it so in one minimised window (\"Kordin 3.07 Loader\") until it is closed.\n"
    "On Linux every program loads a copy of the library of its own, so the loader keeps no\n"
    "state for other programs: it stands for the loader that programs written for the engine\n"
    "start first, and shows that an installed library loads and binds by ordinal. Only one\n"
    "copy runs for a profile (KORDIN_WININI); a second one ends at once. Exit in its menu\n"
    "closes it; the system menu's Close is refused while other tasks of its engine remain.\n"
    "\n"
    "  -h, --help   this text\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (argc > 1) {
    std::fprintf(stderr, "kdload: unknown argument '%s'\n%s", argv[1], kUsage);
    return 2;
  }
  if (!FirstProgramInstance("kdload")) return 0;
  return kdload::run_loader();
}

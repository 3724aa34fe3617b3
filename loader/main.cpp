// kdload: keeps the library loaded and initialised while it runs. Only one copy runs for a
// user's profile; a second one ends at once.
#include "kordin_win.h"
#include "loader/loader_window.h"

int main() {
  if (!FirstProgramInstance("kdload")) return 0;
  return kdload::run_loader();
}

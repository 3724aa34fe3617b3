// Fixture of the include-order check: the kernel sees its own topic header, not the window
// manager's, and not the hosts' umbrella.
#include "kordin_win_kernel.h"
#include "kordin_win_windows.h"
#include "kordin_win.h"

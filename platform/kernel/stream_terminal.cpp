// IsStreamTerminal: whether a standard stream of the program is a terminal.
#include <unistd.h>

#include "kordin_win_kernel.h"

KORDIN_API BOOL IsStreamTerminal(int stream) {
  return stream >= STDIN_FILENO && stream <= STDERR_FILENO && isatty(stream) ? 1 : 0;
}

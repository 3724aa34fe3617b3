// What a host program may ask of the desktop beyond the window calls: whether anybody sees
// it, a picture of it, and a procedure to run whenever a message loop would wait.
#include "kordin_win_desktop.h"
#include "platform/display/display.h"

KORDIN_API BOOL IsDesktopHeadless(void) { return kordin::display::current().headless() ? 1 : 0; }

KORDIN_API BOOL SaveDesktopImage(LPCSTR path) {
  return path && kordin::display::save_png(path) ? 1 : 0;
}

KORDIN_API void SetDesktopIdleProc(DESKTOPIDLEPROC procedure) {
  if (procedure) {
    kordin::display::set_idle_hook([procedure] { procedure(); });
  } else {
    kordin::display::set_idle_hook(nullptr);
  }
}

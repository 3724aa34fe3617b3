/* Kordin: the desktop the windows are drawn on: a screen or a headless image. Compiles as C99 and as C++;
 * kordin_win.h includes this header with the others. */
#ifndef KORDIN_WIN_DESKTOP_H
#define KORDIN_WIN_DESKTOP_H

#include "kordin_types.h"

/* ---- The desktop ---- */
/* TRUE when the desktop is an image nobody sees (no screen, or KORDIN_DISPLAY=headless). */
KORDIN_API BOOL IsDesktopHeadless(void);
/* Writes the desktop as it is now to a PNG file; FALSE on failure. */
KORDIN_API BOOL SaveDesktopImage(LPCSTR path);
/* A procedure run whenever a message loop would wait for input (null removes it). While one
 * is set, modal loops wait for it rather than take their unattended answers. */
typedef void (*DESKTOPIDLEPROC)(void);
KORDIN_API void SetDesktopIdleProc(DESKTOPIDLEPROC procedure);

#endif

/* Kordin: the platform calls a host program needs besides the engine's exports. Compiles as
 * C99 and as C++. A host includes this header; inside the library each file includes only the
 * topic headers it uses:
 *   kordin_win_kernel.h   the host's service entry, tasks, global memory, files, the profile,
 *                         character sets and code pages, DOS services, modules
 *   kordin_win_common.h   the window system's handles, points, rectangles and macros
 *   kordin_win_gdi.h      device contexts, drawing objects, text, bitmaps and DIBs
 *   kordin_win_print.h    printer settings, printer contexts, the printing escapes
 *   kordin_win_desktop.h  the desktop: headless or on a screen
 *   kordin_win_keys.h     the virtual-key codes
 *   kordin_win_windows.h  windows, messages, input, painting, timers, caret, clipboard
 *   kordin_win_menus.h    menus, accelerators, a program's own resources
 *   kordin_win_dialogs.h  dialogs, message boxes, controls, list boxes */
#ifndef KORDIN_WIN_H
#define KORDIN_WIN_H

#include "kordin_win_kernel.h"
#include "kordin_win_common.h"
#include "kordin_win_gdi.h"
#include "kordin_win_print.h"
#include "kordin_win_desktop.h"
#include "kordin_win_keys.h"
#include "kordin_win_windows.h"
#include "kordin_win_menus.h"
#include "kordin_win_dialogs.h"

#endif

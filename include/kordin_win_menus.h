/* Kordin: menus, accelerators and a program's own resources. Compiles as C99 and as C++;
 * kordin_win.h includes this header with the others. */
#ifndef KORDIN_WIN_MENUS_H
#define KORDIN_WIN_MENUS_H

#include "kordin_win_windows.h"

/* ---- menus ---- */
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
/* WM_MENUCHAR answers: MAKELONG(item, MNC_EXECUTE) chooses an item */
#define MNC_IGNORE 0
#define MNC_CLOSE 1
#define MNC_EXECUTE 2
#define MNC_SELECT 3

/* menus: a top-level window's menu bar is drawn in its non-client area, below the caption;
 * the window destroys its menu bar and system menu when it is destroyed. Positions count from
 * 0; MF_BYCOMMAND looks an id up in the menu and every popup below it. Item texts mark the
 * mnemonic with '&' and put the accelerator's name after a tab. */
/* Copies string resource `id`, converted to Windows-1252, into `buffer`: at most size - 1
 * characters and a terminating 0. Returns the characters copied; 0 (and an empty buffer) for
 * an id that does not exist. The library holds all resources, so `instance` is not consulted. */
KORDIN_API int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
/* Menus come from the library's MENU resources; 0 when there is none of that name. */
KORDIN_API HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
/* A program's own resources: resource scripts (names ending in ".rc") and the files they name
 * (icons), `count` of them with their names, bytes and sizes. Returns the instance handle whose
 * LoadMenu and LoadIcon find them (before the library's), or 0 when a script is broken. */
KORDIN_API HINSTANCE AddProgramResources(int count, const char *const *names, const char *const *bytes,
                                         const size_t *sizes);

KORDIN_API HMENU CreateMenu(void);
KORDIN_API HMENU CreatePopupMenu(void);
/* Destroys a menu and the popups it holds; FALSE for a handle that names no menu. */
KORDIN_API BOOL DestroyMenu(HMENU menu);
/* `id` is the command, or with MF_POPUP the popup's handle. FALSE when the menu (or the item
 * named by `position`) does not exist. */
KORDIN_API BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
KORDIN_API BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text);
KORDIN_API BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text);
/* RemoveMenu takes an item out (a popup stays alive); DeleteMenu destroys its popup too. */
KORDIN_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
KORDIN_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
/* Both return the item's previous state (MF_GRAYED | MF_DISABLED, or MF_CHECKED), -1 when
 * there is no such item. */
KORDIN_API BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable);
KORDIN_API BOOL CheckMenuItem(HMENU menu, UINT id, UINT check);
/* The item's flags (for a popup, MF_POPUP and its item count in the high byte), or (UINT)-1. */
KORDIN_API UINT GetMenuState(HMENU menu, UINT id, UINT flags);
/* Copies the item's text (with its '&' marks) and returns its length; 0 for none. */
KORDIN_API int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags);
KORDIN_API UINT GetMenuItemID(HMENU menu, int position);
KORDIN_API int GetMenuItemCount(HMENU menu);
KORDIN_API HMENU GetSubMenu(HMENU menu, int position);
KORDIN_API HMENU GetMenu(HWND window);
/* Attaches a menu bar (0 removes it); the client area shrinks or grows and WM_SIZE follows. */
KORDIN_API BOOL SetMenu(HWND window, HMENU menu);
/* Draws the menu bar again after its items changed. */
KORDIN_API void DrawMenuBar(HWND window);
/* The window's own copy of the system menu, made on first use; with `revert` TRUE the copy is
 * destroyed and the standard menu used again (returns 0). */
KORDIN_API HMENU GetSystemMenu(HWND window, BOOL revert);
/* Shows a popup menu at a screen position and tracks it until a choice (WM_COMMAND to
 * `owner`) or a cancel. Returns TRUE when the popup was shown. */
KORDIN_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                               const RECT *reserved_rect);

/* accelerators */
/* The library's ACCELERATORS resource of that name; 0 when there is none. Loading a table
 * again gives the same handle. */
KORDIN_API HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
/* Turns a key message that matches an entry into WM_COMMAND (lParam MAKELONG(0, 1)) sent to
 * `window`, or WM_SYSCOMMAND for a system-menu command; a command of a greyed or disabled
 * menu item is swallowed. WM_INITMENU and WM_INITMENUPOPUP come first when the command is an
 * item of the window's menu. Returns nonzero when the message was an accelerator. */
KORDIN_API int TranslateAccelerator(HWND window, HACCEL table, MSG *msg);

#endif

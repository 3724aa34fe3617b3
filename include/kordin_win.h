/* Kordin: the platform calls a host program needs besides the engine's exports: the host
 * service entry, tasks, global memory, files, the profile and character sets. Compiles as C99
 * and as C++. The window system's calls join this header as it grows. */
#ifndef KORDIN_WIN_H
#define KORDIN_WIN_H


#include "kordin_types.h"

/* A rectangle of 16-bit coordinates, as the host run time fills it. */
typedef struct RECT16 {
  int16_t left, top, right, bottom;
} RECT16;

/* The host's service entry: called with a function code and up to two arguments. */
typedef intptr_t (*KDVBSERVICE)(uint16_t code, intptr_t first, intptr_t second);

/* Registers (or with null, removes) the calling task's service entry. */
KORDIN_API void VBREGISTERHOST(KDVBSERVICE entry);

/* ---- tasks ---- */
KORDIN_API HTASK GetCurrentTask(void);

/* ---- global memory ---- */
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Returns 0 when the handle table is full or memory cannot be had.
KORDIN_API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Returns the block's address, or null for a handle that is not in use.
KORDIN_API void *GlobalLock(HGLOBAL block);
// Returns FALSE once the block is no longer locked.
KORDIN_API BOOL GlobalUnlock(HGLOBAL block);
// Returns 0 on success, the handle itself when it is not in use.
KORDIN_API HGLOBAL GlobalFree(HGLOBAL block);
// Returns the block's size in bytes, 0 for a handle that is not in use.
KORDIN_API DWORD GlobalSize(HGLOBAL block);
// Resizes (GMEM_ZEROINIT zero-fills the growth); returns the handle, or 0 on failure, when the
// block keeps its old size and contents.
KORDIN_API HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
// Returns the size of the largest block that could be allocated now (a generous fixed figure
// on this platform: memory is not fragmented into a 16-bit address space).
KORDIN_API DWORD GlobalCompact(DWORD min_free);

/* ---- files ---- */
#ifdef __cplusplus
#define HFILE_ERROR (static_cast<HFILE>(-1))
#else
#define HFILE_ERROR ((HFILE)-1)
#endif

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

#define OFS_MAXPATHNAME 128

// What OpenFile tells about the file it opened: the full path name and the DOS error code.
typedef struct OFSTRUCT {
  BYTE cBytes;      /* size of this structure */
  BYTE fFixedDisk;  /* nonzero: the file is on a fixed disk */
  WORD nErrCode;    /* DOS error code when OpenFile failed (2 not found, 3 no path, 5 denied,
                       32 sharing violation, 80 exists ...) */
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME]; /* full path, NUL-terminated: the POSIX path opened, its
                                       existing components as spelt on disk, new ones as the
                                       caller spelt them (cut at 127 characters) */
} OFSTRUCT;

/* DOS error codes stored in nErrCode. */
#define DOS_ERROR_FILE_NOT_FOUND 2
#define DOS_ERROR_PATH_NOT_FOUND 3
#define DOS_ERROR_TOO_MANY_FILES 4
#define DOS_ERROR_ACCESS_DENIED 5
#define DOS_ERROR_INVALID_HANDLE 6
#define DOS_ERROR_SHARING_VIOLATION 32
#define DOS_ERROR_LOCK_VIOLATION 33
#define DOS_ERROR_DISK_FULL 39
#define DOS_ERROR_FILE_EXISTS 80

/* OpenFile: OF_EXIST opens, tells and closes again (returns a positive number on success;
 * it takes no share lock, so a file held exclusively still exists); OF_PARSE only fills the
 * structure (returns 0); OF_DELETE deletes (returns a positive number); OF_CREATE creates or
 * truncates and always opens for reading and writing; OF_REOPEN uses the name in the
 * structure. Share modes: see platform/kernel/files.h. Returns the handle (5 and up), or
 * HFILE_ERROR with nErrCode set (2 not found, 3 no path, 5 denied, 32 sharing violation). */
KORDIN_API HFILE OpenFile(LPCSTR name, OFSTRUCT *info, UINT style);
KORDIN_API HFILE _lopen(LPCSTR name, int mode);
KORDIN_API HFILE _lcreat(LPCSTR name, int attribute);
/* Returns the bytes read (0 at the end of the file), or (UINT)HFILE_ERROR. */
KORDIN_API UINT _lread(HFILE file, void *buffer, UINT bytes);
/* Returns the bytes written, or (UINT)HFILE_ERROR. Writing 0 bytes cuts the file at the current
 * position, as DOS does. A short count means the disk is full. */
KORDIN_API UINT _lwrite(HFILE file, const void *buffer, UINT bytes);
/* origin 0 from the start, 1 from the current position, 2 from the end; returns the new
 * position or HFILE_ERROR. */
KORDIN_API LONG _llseek(HFILE file, LONG offset, int origin);
/* Returns 0, or HFILE_ERROR for a handle that is not open. */
KORDIN_API HFILE _lclose(HFILE file);
KORDIN_API LONG _hread(HFILE file, void *buffer, LONG bytes);
KORDIN_API LONG _hwrite(HFILE file, const void *buffer, LONG bytes);

/* ---- profile ---- */
/* Copies the value (or `fallback`) into `buffer`, cut to size - 1 characters, and returns the
 * characters copied. A null key copies every key of the section, each NUL-terminated, ending
 * with one more NUL. */
KORDIN_API int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer,
                                int size);
/* The value read as a decimal integer (leading digits), or `fallback`. */
KORDIN_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int fallback);
/* Stores the value; a null value deletes the key, a null key the whole section. Returns TRUE
 * when the file was written. */
KORDIN_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

/* ---- charset ---- */
/* The string forms convert up to the terminating NUL; source and destination may be the same.
 * The Buff forms convert exactly `length` bytes. */
KORDIN_API void AnsiToOem(LPCSTR source, LPSTR destination);
KORDIN_API void OemToAnsi(LPCSTR source, LPSTR destination);
KORDIN_API void AnsiToOemBuff(LPCSTR source, LPSTR destination, UINT length);
KORDIN_API void OemToAnsiBuff(LPCSTR source, LPSTR destination, UINT length);
/* Case mapping of Windows-1252 in place; returns the string. */
KORDIN_API LPSTR AnsiUpper(LPSTR text);
KORDIN_API LPSTR AnsiLower(LPSTR text);
KORDIN_API UINT AnsiUpperBuff(LPSTR text, UINT length);
KORDIN_API UINT AnsiLowerBuff(LPSTR text, UINT length);
KORDIN_API BOOL IsCharAlpha(char c);
KORDIN_API BOOL IsCharAlphaNumeric(char c);
KORDIN_API BOOL IsCharUpper(char c);
KORDIN_API BOOL IsCharLower(char c);
/* Compares two strings without regard to case (Windows-1252 letters): <0, 0 or >0. */
KORDIN_API int lstrcmpi(LPCSTR a, LPCSTR b);

/* ---- dos services ---- */
/* Asks for at least `count` file handles for the calling task; returns the count granted. */
KORDIN_API UINT SetHandleCount(UINT count);
/* Windows 3.10: the low byte is the major version, the next byte the minor version. */
KORDIN_API DWORD GetVersion(void);

/* ======================================================================================
 * ---- window system: USER and GDI ----
 * Windows, messages, dialogs, message boxes, device contexts and drawing objects. Message
 * numbers, styles and constants have their standard Windows 3.1 values (control messages are
 * the WM_USER-based ones). Coordinates are ints; handles are 16-bit numbers.
 * ====================================================================================== */

typedef uint16_t HDC;
typedef uint16_t HGDIOBJ;
typedef uint16_t HPEN;
typedef uint16_t HBRUSH;
typedef uint16_t HFONT;
typedef uint16_t HBITMAP;
typedef uint16_t HRGN;
typedef uint16_t HICON;
typedef uint16_t HCURSOR;
typedef uint16_t HMENU;
typedef uint16_t HACCEL;
typedef uint16_t ATOM;
typedef uint32_t COLORREF;
/* The long slots of a window (GWL_WNDPROC above all) are pointer-wide on this platform. */
typedef intptr_t LONG_PTR;

typedef struct RECT { int left, top, right, bottom; } RECT;
typedef struct POINT { int x, y; } POINT;
typedef struct SIZE { int cx, cy; } SIZE;
typedef RECT *LPRECT;
typedef const RECT *LPCRECT;
typedef POINT *LPPOINT;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT, DWORD);

/* The macros cast as C does in C and with the named casts in C++, so that neither warns. */
#ifdef __cplusplus
#define KORDIN_CAST(type, value) (static_cast<type>(value))
#define KORDIN_INT_TO_POINTER(type, value) (reinterpret_cast<type>(value))
#define KORDIN_POINTER_TO_INT(value) (reinterpret_cast<uintptr_t>(value))
#else
#define KORDIN_CAST(type, value) ((type)(value))
#define KORDIN_INT_TO_POINTER(type, value) ((type)(value))
#define KORDIN_POINTER_TO_INT(value) ((uintptr_t)(value))
#endif

#define LOWORD(l) KORDIN_CAST(WORD, KORDIN_CAST(uintptr_t, l) & 0xFFFF)
#define HIWORD(l) KORDIN_CAST(WORD, (KORDIN_CAST(uintptr_t, l) >> 16) & 0xFFFF)
#define LOBYTE(w) KORDIN_CAST(BYTE, (w) & 0xFF)
#define HIBYTE(w) KORDIN_CAST(BYTE, ((w) >> 8) & 0xFF)
#define MAKELONG(lo, hi) \
  KORDIN_CAST(LONG, KORDIN_CAST(DWORD, KORDIN_CAST(WORD, lo)) | \
                        (KORDIN_CAST(DWORD, KORDIN_CAST(WORD, hi)) << 16))
#define MAKELPARAM(lo, hi) KORDIN_CAST(LPARAM, KORDIN_CAST(DWORD, MAKELONG(lo, hi)))
#define RGB(r, g, b)                                                   \
  KORDIN_CAST(COLORREF, KORDIN_CAST(BYTE, r) |                         \
                            (KORDIN_CAST(WORD, KORDIN_CAST(BYTE, g)) << 8) | \
                            (KORDIN_CAST(DWORD, KORDIN_CAST(BYTE, b)) << 16))
#define GetRValue(c) KORDIN_CAST(BYTE, c)
#define GetGValue(c) KORDIN_CAST(BYTE, (c) >> 8)
#define GetBValue(c) KORDIN_CAST(BYTE, (c) >> 16)
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) KORDIN_INT_TO_POINTER(LPCSTR, KORDIN_CAST(uintptr_t, KORDIN_CAST(WORD, i)))
#endif
#define IS_INTRESOURCE(p) ((KORDIN_POINTER_TO_INT(p) >> 16) == 0)

typedef struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG;

typedef struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground; /* a brush, or a system colour index + 1 */
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASS;

typedef struct CREATESTRUCT {
  void *lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT;

typedef struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
} PAINTSTRUCT;

typedef struct TEXTMETRIC {
  int tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
  int tmAveCharWidth, tmMaxCharWidth, tmWeight;
  BYTE tmItalic, tmUnderlined, tmStruckOut, tmFirstChar, tmLastChar, tmDefaultChar,
      tmBreakChar, tmPitchAndFamily, tmCharSet;
  int tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
} TEXTMETRIC;

#define LF_FACESIZE 32
typedef struct LOGFONT {
  int lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  BYTE lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision,
      lfQuality, lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONT;

typedef struct LOGPEN { UINT lopnStyle; POINT lopnWidth; COLORREF lopnColor; } LOGPEN;
typedef struct LOGBRUSH { UINT lbStyle; COLORREF lbColor; int lbHatch; } LOGBRUSH;

/* ---- window messages ---- */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_MDICREATE 0x0220
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_USER 0x0400

/* WM_ACTIVATE */
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
/* WM_SIZE */
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
/* WM_MOUSEACTIVATE */
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
/* mouse key state in wParam */
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

/* WM_NCHITTEST results */
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18

/* WM_SYSCOMMAND */
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_ARRANGE 0xF110
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE
/* WM_SYSCOMMAND SC_SIZE: the low four bits name the edge being dragged */
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8

/* WM_GETMINMAXINFO: lParam points at this; a window may change any of it. */
typedef struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;      /* window size when maximised */
  POINT ptMaxPosition;  /* window position when maximised */
  POINT ptMinTrackSize; /* smallest size a frame drag gives */
  POINT ptMaxTrackSize; /* largest size a frame drag gives */
} MINMAXINFO;

/* ---- scroll bars (WM_VSCROLL, WM_HSCROLL: wParam the code, lParam MAKELONG(position,
 * control); the control is 0 for a window's own scroll bars) ---- */
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
/* the "SCROLLBAR" control class: SBS_HORZ or SBS_VERT (its range starts empty, 0..0) */
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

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

/* WM_CTLCOLOR: wParam the context, lParam MAKELONG(control, type) */
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

/* ---- window styles ---- */
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L

#define CW_USEDEFAULT KORDIN_CAST(int, KORDIN_CAST(int16_t, 0x8000))
#define HWND_DESKTOP KORDIN_CAST(HWND, 0)
#define HWND_BROADCAST KORDIN_CAST(HWND, 0xFFFF)

/* class styles */
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

/* window long slots */
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define DWL_MSGRESULT 0
#define DWL_DLGPROC 4
#define DWL_USER 8
#define DLGWINDOWEXTRA 30
#define GCL_WNDPROC (-24)
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_STYLE (-26)

/* ShowWindow */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

/* SetWindowPos */
#define HWND_TOP KORDIN_CAST(HWND, 0)
#define HWND_BOTTOM KORDIN_CAST(HWND, 1)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

/* GetWindow */
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

/* RedrawWindow-like flags of InvalidateRect's cousins are not offered; InvalidateRect erases
 * when asked. */

/* PeekMessage */
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

/* GetQueueStatus */
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLINPUT 0x007F

/* ---- virtual keys ---- */
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91

/* ---- system metrics and colours ---- */
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_CMETRICS 43

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_ENDCOLORS COLOR_BTNHIGHLIGHT

/* ---- cursors and icons ---- */
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

/* ---- message boxes ---- */
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

/* ---- dialogs ---- */
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
#define MSGF_DIALOGBOX 0

/* ---- controls ---- */
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_SETRECT (WM_USER + 3)
#define EM_SETRECTNP (WM_USER + 4)
#define EM_SCROLL (WM_USER + 5)
#define EM_LINESCROLL (WM_USER + 6)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINEINDEX (WM_USER + 11)
#define EM_SETHANDLE (WM_USER + 12)
#define EM_GETHANDLE (WM_USER + 13)
#define EM_GETTHUMB (WM_USER + 14)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_GETLINE (WM_USER + 20)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EM_FMTLINES (WM_USER + 24)
#define EM_LINEFROMCHAR (WM_USER + 25)
#define EM_SETTABSTOPS (WM_USER + 27)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EM_EMPTYUNDOBUFFER (WM_USER + 29)
#define EM_GETFIRSTVISIBLELINE (WM_USER + 30)
#define EM_SETREADONLY (WM_USER + 31)
#define EM_GETPASSWORDCHAR (WM_USER + 34)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

/* ---- GDI ---- */
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

#define TRANSPARENT 1
#define OPAQUE 2
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OEM_CHARSET 255
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

#define R2_BLACK 1
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_COPYPEN 13
#define R2_WHITE 16
#define SRCCOPY 0x00CC0020L
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define PATCOPY 0x00F00021L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L
#define MM_TEXT 1

#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define ASPECTX 40
#define ASPECTY 42
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define TECHNOLOGY 2
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define RASTERCAPS 38

/* ---- window classes and windows ---- */
KORDIN_API ATOM RegisterClass(const WNDCLASS *wc);
KORDIN_API BOOL UnregisterClass(LPCSTR class_name, HINSTANCE instance);
KORDIN_API BOOL GetClassInfo(HINSTANCE instance, LPCSTR class_name, WNDCLASS *wc);
KORDIN_API int GetClassName(HWND window, LPSTR buffer, int size);
KORDIN_API WORD GetClassWord(HWND window, int index);
KORDIN_API LONG_PTR GetClassLong(HWND window, int index);
KORDIN_API HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y,
                             int width, int height, HWND parent, HMENU menu,
                             HINSTANCE instance, void *param);
KORDIN_API HWND CreateWindowEx(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style,
                               int x, int y, int width, int height, HWND parent, HMENU menu,
                               HINSTANCE instance, void *param);
KORDIN_API BOOL DestroyWindow(HWND window);
KORDIN_API BOOL IsWindow(HWND window);
KORDIN_API BOOL IsWindowVisible(HWND window);
KORDIN_API BOOL IsWindowEnabled(HWND window);
KORDIN_API BOOL IsChild(HWND parent, HWND window);
KORDIN_API BOOL IsIconic(HWND window);
KORDIN_API BOOL IsZoomed(HWND window);
KORDIN_API HWND GetParent(HWND window);
KORDIN_API HWND SetParent(HWND window, HWND parent);
KORDIN_API HWND GetWindow(HWND window, UINT relation);
KORDIN_API HWND GetDesktopWindow(void);
KORDIN_API HWND FindWindow(LPCSTR class_name, LPCSTR title);
KORDIN_API HTASK GetWindowTask(HWND window);
KORDIN_API LRESULT DefWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wparam,
                                  LPARAM lparam);
KORDIN_API LONG_PTR GetWindowLong(HWND window, int index);
KORDIN_API LONG_PTR SetWindowLong(HWND window, int index, LONG_PTR value);
KORDIN_API WORD GetWindowWord(HWND window, int index);
KORDIN_API WORD SetWindowWord(HWND window, int index, WORD value);
KORDIN_API BOOL SetProp(HWND window, LPCSTR name, HANDLE value);
KORDIN_API HANDLE GetProp(HWND window, LPCSTR name);
KORDIN_API HANDLE RemoveProp(HWND window, LPCSTR name);

/* text */
KORDIN_API void SetWindowText(HWND window, LPCSTR text);
KORDIN_API int GetWindowText(HWND window, LPSTR buffer, int size);
KORDIN_API int GetWindowTextLength(HWND window);

/* geometry */
KORDIN_API void GetWindowRect(HWND window, RECT *rect);
KORDIN_API void GetClientRect(HWND window, RECT *rect);
KORDIN_API void ClientToScreen(HWND window, POINT *point);
KORDIN_API void ScreenToClient(HWND window, POINT *point);
KORDIN_API void MapWindowPoints(HWND from, HWND to, POINT *points, UINT count);
KORDIN_API void MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
KORDIN_API BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height,
                             UINT flags);
KORDIN_API BOOL ShowWindow(HWND window, int command);
KORDIN_API void BringWindowToTop(HWND window);
KORDIN_API void AdjustWindowRect(RECT *rect, DWORD style, BOOL menu);
KORDIN_API void AdjustWindowRectEx(RECT *rect, DWORD style, BOOL menu, DWORD ex_style);
KORDIN_API HWND WindowFromPoint(POINT point);
KORDIN_API HWND ChildWindowFromPoint(HWND parent, POINT point);

/* painting */
KORDIN_API void UpdateWindow(HWND window);
KORDIN_API void InvalidateRect(HWND window, const RECT *rect, BOOL erase);
KORDIN_API void ValidateRect(HWND window, const RECT *rect);
KORDIN_API BOOL GetUpdateRect(HWND window, RECT *rect, BOOL erase);
KORDIN_API HDC BeginPaint(HWND window, PAINTSTRUCT *paint);
KORDIN_API void EndPaint(HWND window, const PAINTSTRUCT *paint);
KORDIN_API HDC GetDC(HWND window);
KORDIN_API HDC GetWindowDC(HWND window);
KORDIN_API int ReleaseDC(HWND window, HDC dc);
KORDIN_API void ScrollWindow(HWND window, int dx, int dy, const RECT *scroll, const RECT *clip);

/* messages */
KORDIN_API LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL PostAppMessage(HTASK task, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL GetMessage(MSG *msg, HWND window, UINT first, UINT last);
KORDIN_API BOOL PeekMessage(MSG *msg, HWND window, UINT first, UINT last, UINT remove);
KORDIN_API BOOL TranslateMessage(const MSG *msg);
KORDIN_API LRESULT DispatchMessage(const MSG *msg);
KORDIN_API void PostQuitMessage(int exit_code);
KORDIN_API void WaitMessage(void);
KORDIN_API BOOL GetInputState(void);
KORDIN_API DWORD GetQueueStatus(UINT flags);
KORDIN_API DWORD GetMessagePos(void);
KORDIN_API LONG GetMessageTime(void);
KORDIN_API DWORD GetTickCount(void);
KORDIN_API BOOL InSendMessage(void);

/* focus, activation, capture, input state */
KORDIN_API HWND SetFocus(HWND window);
KORDIN_API HWND GetFocus(void);
KORDIN_API HWND SetActiveWindow(HWND window);
KORDIN_API HWND GetActiveWindow(void);
KORDIN_API HWND SetCapture(HWND window);
KORDIN_API void ReleaseCapture(void);
KORDIN_API HWND GetCapture(void);
KORDIN_API BOOL EnableWindow(HWND window, BOOL enable);
KORDIN_API int16_t GetKeyState(int virtual_key);
KORDIN_API int16_t GetAsyncKeyState(int virtual_key);
KORDIN_API void GetCursorPos(POINT *point);
KORDIN_API void SetCursorPos(int x, int y);

/* timers */
KORDIN_API UINT SetTimer(HWND window, UINT id, UINT milliseconds, TIMERPROC proc);
KORDIN_API BOOL KillTimer(HWND window, UINT id);

/* caret and cursors */
KORDIN_API void CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
KORDIN_API void DestroyCaret(void);
KORDIN_API void ShowCaret(HWND window);
KORDIN_API void HideCaret(HWND window);
KORDIN_API void SetCaretPos(int x, int y);
KORDIN_API void GetCaretPos(POINT *point);
KORDIN_API void SetCaretBlinkTime(UINT milliseconds);
KORDIN_API UINT GetCaretBlinkTime(void);
KORDIN_API HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
KORDIN_API HCURSOR SetCursor(HCURSOR cursor);
KORDIN_API int ShowCursor(BOOL show);
KORDIN_API HICON LoadIcon(HINSTANCE instance, LPCSTR name);
KORDIN_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);

/* menus: a top-level window's menu bar is drawn in its non-client area, below the caption;
 * the window destroys its menu bar and system menu when it is destroyed. Positions count from
 * 0; MF_BYCOMMAND looks an id up in the menu and every popup below it. Item texts mark the
 * mnemonic with '&' and put the accelerator's name after a tab. */
/* Menus come from the library's MENU resources; 0 when there is none of that name. */
KORDIN_API HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
/* A program's own resources: resource scripts (names ending in ".rc") and the files they name
 * (icons), `count` of them with their names, bytes and sizes. Returns the instance handle whose
 * LoadMenu and LoadIcon find them (before the library's), or 0 when a script is broken. */
KORDIN_API HINSTANCE AddProgramResources(int count, const char *const *names, const char *const *bytes,
                                         const size_t *sizes);
/* TRUE for the first running copy of `program` for the user's profile (it keeps that until it
 * ends); FALSE when another copy runs. */
KORDIN_API BOOL FirstProgramInstance(LPCSTR program);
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

/* scroll bars of a window (WS_VSCROLL, WS_HSCROLL; the range starts as 0..100). A range whose
 * ends are equal hides the bar, another range shows it again; the client area follows and
 * WM_SIZE tells. The position is kept within the range. */
KORDIN_API void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
KORDIN_API void GetScrollRange(HWND window, int bar, int *minimum, int *maximum);
/* Returns the previous position. */
KORDIN_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
KORDIN_API int GetScrollPos(HWND window, int bar);
KORDIN_API void ShowScrollBar(HWND window, int bar, BOOL show);

/* system */
KORDIN_API void MessageBeep(UINT type);
KORDIN_API int GetSystemMetrics(int index);
KORDIN_API COLORREF GetSysColor(int index);
KORDIN_API void SetSysColors(int count, const int *indexes, const COLORREF *colours);

/* rectangles */
KORDIN_API void SetRect(RECT *rect, int left, int top, int right, int bottom);
KORDIN_API void SetRectEmpty(RECT *rect);
KORDIN_API void CopyRect(RECT *to, const RECT *from);
KORDIN_API void InflateRect(RECT *rect, int dx, int dy);
KORDIN_API void OffsetRect(RECT *rect, int dx, int dy);
KORDIN_API BOOL IntersectRect(RECT *result, const RECT *a, const RECT *b);
KORDIN_API BOOL UnionRect(RECT *result, const RECT *a, const RECT *b);
KORDIN_API BOOL IsRectEmpty(const RECT *rect);
KORDIN_API BOOL PtInRect(const RECT *rect, POINT point);
KORDIN_API BOOL EqualRect(const RECT *a, const RECT *b);

/* dialogs */
KORDIN_API int DialogBox(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc);
KORDIN_API int DialogBoxParam(HINSTANCE instance, LPCSTR template_name, HWND owner,
                              DLGPROC proc, LPARAM param);
KORDIN_API HWND CreateDialog(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc);
KORDIN_API HWND CreateDialogParam(HINSTANCE instance, LPCSTR template_name, HWND owner,
                                  DLGPROC proc, LPARAM param);
KORDIN_API void EndDialog(HWND dialog, int result);
KORDIN_API LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL IsDialogMessage(HWND dialog, MSG *msg);
KORDIN_API HWND GetDlgItem(HWND dialog, int id);
KORDIN_API int GetDlgCtrlID(HWND window);
KORDIN_API void SetDlgItemText(HWND dialog, int id, LPCSTR text);
KORDIN_API int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
KORDIN_API void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
KORDIN_API UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL is_signed);
KORDIN_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam,
                                      LPARAM lparam);
KORDIN_API void CheckDlgButton(HWND dialog, int id, UINT check);
KORDIN_API UINT IsDlgButtonChecked(HWND dialog, int id);
KORDIN_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
KORDIN_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
KORDIN_API void MapDialogRect(HWND dialog, RECT *rect);
KORDIN_API LONG GetDialogBaseUnits(void);
KORDIN_API int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

/* device contexts and objects */
KORDIN_API HDC CreateCompatibleDC(HDC dc);
KORDIN_API BOOL DeleteDC(HDC dc);
KORDIN_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
KORDIN_API BOOL BitBlt(HDC to, int x, int y, int width, int height, HDC from, int from_x,
                       int from_y, DWORD rop);
KORDIN_API int SaveDC(HDC dc);
KORDIN_API BOOL RestoreDC(HDC dc, int saved);
KORDIN_API HGDIOBJ GetStockObject(int index);
KORDIN_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
KORDIN_API BOOL DeleteObject(HGDIOBJ object);
KORDIN_API BOOL UnrealizeObject(HGDIOBJ object);
KORDIN_API int GetObject(HGDIOBJ object, int size, void *buffer);
KORDIN_API HPEN CreatePen(int style, int width, COLORREF colour);
KORDIN_API HPEN CreatePenIndirect(const LOGPEN *pen);
KORDIN_API HBRUSH CreateSolidBrush(COLORREF colour);
KORDIN_API HBRUSH CreateBrushIndirect(const LOGBRUSH *brush);
KORDIN_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                            BYTE italic, BYTE underline, BYTE strike_out, BYTE charset,
                            BYTE out_precision, BYTE clip_precision, BYTE quality,
                            BYTE pitch_and_family, LPCSTR face);
KORDIN_API HFONT CreateFontIndirect(const LOGFONT *font);
KORDIN_API int GetDeviceCaps(HDC dc, int index);

/* attributes */
KORDIN_API COLORREF SetTextColor(HDC dc, COLORREF colour);
KORDIN_API COLORREF GetTextColor(HDC dc);
KORDIN_API COLORREF SetBkColor(HDC dc, COLORREF colour);
KORDIN_API COLORREF GetBkColor(HDC dc);
KORDIN_API int SetBkMode(HDC dc, int mode);
KORDIN_API int GetBkMode(HDC dc);
KORDIN_API UINT SetTextAlign(HDC dc, UINT align);
KORDIN_API UINT GetTextAlign(HDC dc);
KORDIN_API int SetROP2(HDC dc, int mode);
KORDIN_API DWORD SetBrushOrg(HDC dc, int x, int y);
KORDIN_API DWORD GetBrushOrg(HDC dc);
KORDIN_API DWORD SetViewportOrg(HDC dc, int x, int y);
KORDIN_API DWORD GetViewportOrg(HDC dc);
KORDIN_API int SetMapMode(HDC dc, int mode);

/* text */
KORDIN_API BOOL GetTextMetrics(HDC dc, TEXTMETRIC *metrics);
KORDIN_API DWORD GetTextExtent(HDC dc, LPCSTR text, int length);
KORDIN_API BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int length, SIZE *size);
KORDIN_API int GetTextFace(HDC dc, int size, LPSTR face);
KORDIN_API BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
KORDIN_API int DrawText(HDC dc, LPCSTR text, int length, RECT *rect, UINT format);

/* lines and areas */
KORDIN_API DWORD MoveTo(HDC dc, int x, int y);
KORDIN_API BOOL LineTo(HDC dc, int x, int y);
KORDIN_API DWORD GetCurrentPosition(HDC dc);
KORDIN_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
KORDIN_API int FillRect(HDC dc, const RECT *rect, HBRUSH brush);
KORDIN_API int FrameRect(HDC dc, const RECT *rect, HBRUSH brush);
KORDIN_API void InvertRect(HDC dc, const RECT *rect);
KORDIN_API void DrawFocusRect(HDC dc, const RECT *rect);
KORDIN_API BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
KORDIN_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
KORDIN_API COLORREF GetPixel(HDC dc, int x, int y);
KORDIN_API int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
KORDIN_API int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
/* ---- end of window system ---- */

/* ---- device-independent bitmaps and the clipboard ----
 * A packed DIB is an information header (BITMAPINFOHEADER, or the older BITMAPCOREHEADER),
 * its colour table (RGBQUAD entries; RGBTRIPLE after a core header) and the pixel rows,
 * bottom row first, each padded to a multiple of 4 bytes. */
typedef struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight; /* negative: the rows run top down */
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

typedef struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;

typedef struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO;

typedef struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
} BITMAPCOREHEADER;

typedef struct RGBTRIPLE {
  BYTE rgbtBlue, rgbtGreen, rgbtRed;
} RGBTRIPLE;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

/* Colour tables must be DIB_RGB_COLORS; BI_RGB and BI_BITFIELDS (16 and 32 bits) pictures of
 * 1, 4, 8, 16, 24 or 32 bits are drawn. Source positions count from the picture's bottom-left
 * corner for bottom-up rows, as on Windows. */
KORDIN_API HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init,
                                  const void *bits, const BITMAPINFO *info, UINT usage);
KORDIN_API int SetDIBitsToDevice(HDC dc, int x, int y, int width, int height, int from_x,
                                 int from_y, UINT first_scan, UINT scans, const void *bits,
                                 const BITMAPINFO *info, UINT usage);
/* Copies `scans` rows of a bitmap, from row `first_scan` (counted from the bottom), into
 * `bits` as a DIB of the depth in `info` (24 or 32 bits, BI_RGB, the bitmap's width). With
 * biBitCount 0 only the header is filled: the bitmap's size at its own depth (24 bits). With
 * null bits only biSizeImage is filled. Returns the rows copied, 0 on failure. */
KORDIN_API int GetDIBits(HDC dc, HBITMAP bitmap, UINT first_scan, UINT scans, void *bits,
                         BITMAPINFO *info, UINT usage);
KORDIN_API int StretchDIBits(HDC dc, int x, int y, int width, int height, int from_x,
                             int from_y, int from_width, int from_height, const void *bits,
                             const BITMAPINFO *info, UINT usage, DWORD rop);

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9

#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307

/* One window (or, with a null window, one task) has the clipboard open at a time. Data are
 * global memory blocks: CF_TEXT is NUL-terminated ANSI text, CF_DIB a packed DIB. Once set a
 * block is the clipboard's: EmptyClipboard (or setting the format again) frees it, and the
 * handle GetClipboardData returns must not be freed. On a screen, CF_TEXT is the system
 * clipboard's text. */
KORDIN_API BOOL OpenClipboard(HWND window);
KORDIN_API BOOL CloseClipboard(void);
/* Frees every format and makes the opener the owner; FALSE unless the caller has it open. */
KORDIN_API BOOL EmptyClipboard(void);
/* Returns the block, or 0 (the block still the caller's) when the clipboard is not open by
 * the caller, the format is not CF_TEXT or CF_DIB, or the block is not in use. */
KORDIN_API HANDLE SetClipboardData(UINT format, HANDLE data);
KORDIN_API HANDLE GetClipboardData(UINT format);
KORDIN_API BOOL IsClipboardFormatAvailable(UINT format);
KORDIN_API int CountClipboardFormats(void);
/* The format after `format` (0 starts), in the order they were set; 0 after the last. */
KORDIN_API UINT EnumClipboardFormats(UINT format);
KORDIN_API HWND GetClipboardOwner(void);
KORDIN_API HWND GetOpenClipboardWindow(void);

/* ---- list boxes ----
 * The LISTBOX class: one column of text lines (several with LBS_MULTICOLUMN), kept in order
 * of insertion or sorted without regard to case (LBS_SORT), tabs expanded at the stops of
 * LB_SETTABSTOPS (LBS_USETABSTOPS, dialog units), one selected line, a vertical scroll bar of
 * its own when the lines overflow, LBN_SELCHANGE and LBN_DBLCLK to the parent (LBS_NOTIFY). */
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_DISABLENOSCROLL 0x1000L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTABSTOPS (WM_USER + 19)
#define LB_SETCOLUMNWIDTH (WM_USER + 22)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_GETITEMHEIGHT (WM_USER + 34)
#define LB_FINDSTRINGEXACT (WM_USER + 35)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

/* Directory listings (LB_DIR, DlgDirList). Files are listed by name, directories as
 * "[name]" (with "[..]" above the top of none), and, with DDL_DRIVES, the places a DOS
 * program would reach as drives: on this system "/" and the mounted disks, as "[-/path-]". */
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000

/* Lists `path_spec` (a directory and a wildcard; a bare directory lists "*.*" in it) into list
 * box `list_id` (0: none) and changes the current directory to its directory; the wildcard is
 * left in `path_spec`. Static `static_id` (0: none) shows the current directory. Returns FALSE,
 * changing nothing, when the directory cannot be reached. */
KORDIN_API int DlgDirList(HWND dialog, LPSTR path_spec, int list_id, int static_id,
                          UINT attributes);
/* Copies the selected entry of list box `list_id` into `path` (at most 128 bytes): a file name
 * as it is, a directory as "name/", a drive as its path with a "/". TRUE for a directory or
 * drive, FALSE for a file (or no selection, `path` then empty). */
KORDIN_API BOOL DlgDirSelect(HWND dialog, LPSTR path, int list_id);

/* ---- modules and printers ----
 * The printer drivers are built in: KDPDF writes each document as a PDF file to its port (a
 * path, or for "FILE:" a new file in the spool folder, $KORDIN_SPOOL or
 * $XDG_DATA_HOME/kordin/spool); KDSPOOL hands the PDF to the system's lp, the port naming the
 * print queue ("LPT1:" and the like: the system's default queue). A module handle is 32 or
 * more; below is an error (2: not found). */
typedef void (*FARPROC)(void);
KORDIN_API HINSTANCE LoadLibrary(LPCSTR file_name);
KORDIN_API void FreeLibrary(HINSTANCE module);
/* An export by name, or by ordinal with MAKEINTRESOURCE; null when the module has none. */
KORDIN_API FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);

/* A printer's settings, as the drivers' ExtDeviceMode (ordinal 90) gives and takes them. */
#define CCHDEVICENAME 32
typedef struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion, dmDriverVersion, dmSize, dmDriverExtra;
  DWORD dmFields;
  int16_t dmOrientation, dmPaperSize, dmPaperLength, dmPaperWidth;
  int16_t dmScale, dmCopies, dmDefaultSource, dmPrintQuality;
} DEVMODE;
#define DM_ORIENTATION 0x0001L
#define DM_PAPERSIZE 0x0002L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A4 9
/* ExtDeviceMode modes: 0 asks for the size of the block. */
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
typedef int (*EXTDEVICEMODEPROC)(HWND parent, HINSTANCE module, DEVMODE *out, LPSTR device,
                                 LPSTR port, DEVMODE *in, LPSTR profile, WORD mode);
typedef void (*DEVICEMODEPROC)(HWND parent, HINSTANCE module, LPSTR device, LPSTR port);

/* A printer context: pages of 300 dots per inch, the paper and orientation from the printer's
 * settings (section named by the printer in the profile: paper=Letter|A4|Legal,
 * orientation=Portrait|Landscape; Letter portrait by default) or from `mode`, a quarter inch
 * all round unprintable. 0 for an unknown driver. */
KORDIN_API HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const DEVMODE *mode);

#define NEWFRAME 1
#define ABORTDOC 2
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define SET_BOUNDS 4109
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
typedef BOOL (*ABORTPROC)(HDC dc, int code);
/* SETABORTPROC: `in` is the ABORTPROC, called after every page; once it answers FALSE the job
 * is cancelled (later pages are dropped). STARTDOC: `in` the document name (count bytes).
 * NEWFRAME ends a page. ENDDOC ends the document and delivers it; ABORTDOC throws it away.
 * SET_BOUNDS: `in` a RECT the next page's picture covers (noted, nothing more). Returns a
 * positive number on success, SP_ERROR or SP_APPABORT on failure. */
KORDIN_API int Escape(HDC dc, int code, int count, const void *in, void *out);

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

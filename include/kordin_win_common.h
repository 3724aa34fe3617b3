/* Kordin: what every part of the window system shares: its handles, points, rectangles and
 * the calls on rectangles, the procedure types, and the word, colour and resource macros.
 * Coordinates are ints; handles are 16-bit numbers. Compiles as C99 and as C++;
 * kordin_win.h includes this header with the others. */
#ifndef KORDIN_WIN_COMMON_H
#define KORDIN_WIN_COMMON_H

#include "kordin_types.h"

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

#endif

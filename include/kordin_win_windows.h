/* Kordin: the window manager: window classes and windows, messages and their queues, input,
 * focus and capture, painting, timers, the caret and cursors, a window's own scroll bars, system
 * metrics and colours, and the clipboard. Message numbers, styles and constants have their
 * standard Windows 3.1 values. Compiles as C99 and as C++;
 * kordin_win.h includes this header with the others. */
#ifndef KORDIN_WIN_WINDOWS_H
#define KORDIN_WIN_WINDOWS_H

#include "kordin_win_common.h"
#include "kordin_win_keys.h"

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

#endif

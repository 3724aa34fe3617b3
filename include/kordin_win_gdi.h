/* Kordin: drawing: device contexts, pens, brushes, fonts, text, lines and areas, bitmaps and
 * device-independent bitmaps. Compiles as C99 and as C++;
 * kordin_win.h includes this header with the others. */
#ifndef KORDIN_WIN_GDI_H
#define KORDIN_WIN_GDI_H

#include "kordin_win_common.h"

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
/* A font like CreateFontIndirect's whose text is read in `code_page` (437, 866, 1250 ... any
 * single-byte code page CodePageToUtf8 knows, or 65001 for UTF-8) instead of Windows-1252:
 * text drawn, measured and edited with it (TextOut, GetTextExtent, an EDIT control given it
 * with WM_SETFONT) shows the characters of that code page. Our own call (a Windows font names
 * a character set instead); 0 for an unknown code page. */
KORDIN_API HFONT CreateCodePageFont(const LOGFONT *font, UINT code_page);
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

#endif

/* Kordin: printers: the printer drivers' settings, printer contexts and the printing escapes.
 * The printer drivers are built in: KDPDF writes each document as a PDF file to its port (a
 * path, or for "FILE:" a new file in the spool folder, $KORDIN_SPOOL or
 * $XDG_DATA_HOME/kordin/spool); KDSPOOL hands the PDF to the system's lp, the port naming the
 * print queue ("LPT1:" and the like: the system's default queue). LoadLibrary gives a
 * driver's module (kordin_win_kernel.h). Compiles as C99 and as C++;
 * kordin_win.h includes this header with the others. */
#ifndef KORDIN_WIN_PRINT_H
#define KORDIN_WIN_PRINT_H

#include "kordin_win_gdi.h"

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

/* Where the last document this process delivered (ENDDOC) went. PRINT_TO_FILE: `buffer` gets
 * the path of the PDF file written; PRINT_TO_SPOOLER: the print queue it was handed to (empty
 * for the system's default queue). Copies cut to size - 1 characters (nothing with a null
 * buffer or a size of 0); returns PRINT_NOTHING while no document was delivered. */
#define PRINT_NOTHING 0
#define PRINT_TO_FILE 1
#define PRINT_TO_SPOOLER 2
KORDIN_API int GetLastPrintDestination(char *buffer, int size);

#endif

/* Kordin: the engine's exports. Compiles as C99 and as C++.
 *
 * Arguments are 16-bit integers, 32-bit integers for record numbers and counts, and
 * zero-terminated strings. Truth is -1 and 0. Functions returning a work-area or index number
 * return it 1-based, 0 meaning none or failure. String results (KDSTR) follow the task's
 * string mode (KDSETSTRING): in C-string mode a `const char *` into the engine's 256-byte
 * result buffer, overwritten by the next string-returning call; in mode 0 the string handle
 * made by the host registered with VBREGISTERHOST, or the C string when none is registered.
 * Every failure is reported with its numbered message (KDSETERRORMETHOD chooses a message box
 * or a silent record fetched with KDERRORTEST / KDERRSTRING). */
#ifndef KORDIN_H
#define KORDIN_H

#include "kordin_types.h"

/* ---- Library and settings ---- */
KORDIN_API void KDINIT(void);
KORDIN_API int16_t KDKILL(void);
KORDIN_API int16_t KDDEALLOCATE(void);
KORDIN_API void KDWINDOWDEREG(HWND window);
KORDIN_API KDSTR KDGETVERSION(void);
KORDIN_API int16_t KDSETSELECT(int16_t flag);
KORDIN_API int16_t KDSETNUMNTX(int16_t flag);
KORDIN_API int16_t KDSETHANDLES(int16_t count);
KORDIN_API int16_t KDSETERRORMETHOD(int16_t method);
KORDIN_API int16_t KDSETSTRING(int16_t mode);
KORDIN_API int16_t KDSETANSI(int16_t flag);
KORDIN_API void KDSETMETERS(int16_t flag);
KORDIN_API void KDSETGAUGE(HWND window);
KORDIN_API void KDSETDATE(int16_t format);
/* The caption is cut to 127 characters in the caller's string. */
KORDIN_API void KDSETERRORCAPTION(char *caption);
KORDIN_API int16_t KDSETLANGUAGE(int16_t language);
KORDIN_API void KDCOLLATE(const uint16_t *weights);
KORDIN_API void KDSETCOLLATE(int16_t flag);
KORDIN_API int16_t KDEXACTON(void);
KORDIN_API int16_t KDEXACTOFF(void);

/* ---- Opening, selecting and closing tables ---- */
KORDIN_API int16_t KDUSEDBF(const char *name);
KORDIN_API int16_t KDUSEDBFAGAIN(const char *name);
KORDIN_API int16_t KDUSEDBFRO(const char *name);
KORDIN_API int16_t KDUSEDBFEX(const char *name);
KORDIN_API int16_t KDSELECTDBF(int16_t number);
KORDIN_API int16_t KDAREADBF(const char *name);
KORDIN_API int16_t KDDBFCURRENT(void);
KORDIN_API int16_t KDSETALIAS(const char *alias, int16_t number);
KORDIN_API int16_t KDCLOSE(void);
KORDIN_API int16_t KDCLOSEALL(void);
KORDIN_API KDSTR KDDBFNAME(void);
KORDIN_API KDSTR KDDBFDATE(void);
KORDIN_API int16_t KDFILE(const char *name);
KORDIN_API int16_t KDRECSIZE(void);
KORDIN_API int32_t KDNUMRECS(void);
KORDIN_API int16_t KDFIELDCOUNT(void);

/* ---- The table format ---- */
/* The current table's field descriptors: 18 bytes each (name 11, type 1, length 2, decimals 2,
 * offset 2); null when no table is current. Owned by the table until it is closed. */
KORDIN_API const void *VBFLDPTR(void);

/* ---- Errors ---- */
KORDIN_API int16_t KDERROR(int16_t number, const char *text);
KORDIN_API int16_t KDERRORMSG(int16_t number);
/* Copies the 326-byte error record: number (2), text (80), work area (2), index (2), table
 * name (80), index name (80), text argument (80). */
KORDIN_API int16_t KDERRORTEST(void *record);
/* Copies "number text" (at most 88 bytes with the terminator). */
KORDIN_API int16_t KDERRSTRING(char *buffer);

/* ---- Memory ---- */
KORDIN_API int16_t KDMEMREALLOC(int16_t work_areas, int16_t index_slots, int16_t pool);
KORDIN_API int32_t KDMEMCOMPACT(void);

/* ---- Dates and conversions ---- */
KORDIN_API KDSTR VBFORMATDATE(const char *date, const char *format);
KORDIN_API int32_t KDCHRTOINT(const char *text, int16_t length);
KORDIN_API KDSTR KDLONGTOCHR(int32_t value, char *buffer, int16_t count);
KORDIN_API void KDBTRIM(char *buffer, int16_t count);

#endif

/* Kordin: the engine's exports. Compiles as C99 and as C++.
 *
 * Arguments are 16-bit integers, 32-bit integers for record numbers and counts, and
 * zero-terminated strings. Truth is -1 and 0. Functions returning a work-area or index number
 * return it 1-based, 0 meaning none or failure. String results (KDSTR) follow the task's
 * string mode (KDSETSTRING): in C-string mode a `const char *` into the calling task's own
 * 256-byte result buffer, overwritten by that task's next string-returning call (tasks on
 * other threads never touch it); in mode 0 the string handle
 * made by the host registered with VBREGISTERHOST, or the C string when none is registered.
 * Every failure is reported with its numbered message (KDSETERRORMETHOD chooses a message box
 * or a silent record fetched with KDERRORTEST / KDERRSTRING). A null pointer where a call needs
 * a file name is refused with 605, where it needs a value, buffer, text or expression with 964,
 * and a null field name is an invalid field name (944). */
#ifndef KORDIN_H
#define KORDIN_H

#include "kordin_types.h"
#include "kordin_win_common.h"
#include "kordin_win_kernel.h"

/* A host gets the platform calls with the exports. The library's own files are built with
 * KORDIN_EXPORTS_ONLY and include the topic headers they use (see kordin_win.h). */
#ifndef KORDIN_EXPORTS_ONLY
#include "kordin_win.h"
#endif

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

/* ---- Navigation ---- */
/* Moves write a changed record first; in lock mode 1 each record read is locked (replacing the
 * previous record lock), in lock mode 2 a move leaves no lock held. */
KORDIN_API int16_t KDGO(int32_t number);
KORDIN_API int16_t KDSKIP(int32_t count);
/* -1 when on a record; 0 for an empty table or an error. */
KORDIN_API int16_t KDTOP(void);
/* -1 also for an empty table; 0 on error. */
KORDIN_API int16_t KDBOTTOM(void);
KORDIN_API int16_t KDBOF(void);
KORDIN_API int16_t KDEOF(void);
KORDIN_API int32_t KDRECNO(void);
KORDIN_API int16_t KDDELETED(void);
/* Copies the current record (record length bytes, deletion flag first, no terminator). */
KORDIN_API int16_t KDRECORD(void *buffer);
KORDIN_API int32_t KDNUMRECSFILTER(void);

/* ---- Fields ---- */
/* A field argument is a field name (10 significant characters, any letter case, ending at the
 * first blank), optionally preceded by an alias and a point; the alias's table is used for the
 * call and the current table stays current. The caller's string is not changed. */
KORDIN_API KDSTR KDFIELD(const char *field);
KORDIN_API KDSTR KDFIELDTRIM(const char *field);
KORDIN_API KDSTR KDCHAR(const char *field);
KORDIN_API KDSTR KDFIELDTYPE(const char *field);
KORDIN_API int16_t KDFIELDSIZE(const char *field);
KORDIN_API int16_t KDDECIMALS(const char *field);
KORDIN_API int16_t KDINTEGER(const char *field);
KORDIN_API int32_t KDLONG(const char *field);
KORDIN_API void KDDOUBLE(const char *field, double *value);
KORDIN_API int16_t KDTRUE(const char *field);
KORDIN_API int16_t KDEMPTY(const char *field);
/* The name of field `number` (1-based) of the current table. */
KORDIN_API KDSTR KDFIELDNAME(int16_t number);
/* Replacements change the record buffer; KDWRITE (or the next move) writes it. They return -1
 * when the field was replaced, 0 otherwise (a read-only table is skipped without a message). */
KORDIN_API int16_t KDREPLSTRING(const char *field, const char *value);
KORDIN_API int16_t KDREPLDOUBLE(const char *field, const double *value);
KORDIN_API int16_t KDREPLINTEGER(const char *field, const int16_t *value);
KORDIN_API int16_t KDREPLLONG(const char *field, const int32_t *value);
KORDIN_API int16_t KDREPLLOGICAL(const char *field, int16_t flag);
/* The date laid out as DD-MMM-CCYY. */
KORDIN_API int16_t KDREPLDATE(const char *field, const char *date);
/* The date in the task's date format (KDSETDATE). */
KORDIN_API int16_t KDREPLDATESTRING(const char *field, const char *date);
/* Record length bytes, deletion flag first. */
KORDIN_API int16_t KDREPLRECORD(const void *record);
KORDIN_API int16_t KDWRITE(void);
KORDIN_API int16_t KDAPPENDBLANK(void);
/* A date field as DD-MMM-CCYY ("01-Jan-1980" when empty), and in display style 0 to 7. */
KORDIN_API KDSTR KDDATEFORMAT(const char *field);
KORDIN_API KDSTR KDDATESTRING(const char *field, int16_t style);

/* ---- Locks ---- */
/* Locks are byte ranges from 1,000,000,000 (record n at 1,000,000,000 + n) that other xBase
 * programs honour too. A busy lock waits up to the retry time, then asks the retry question. */
KORDIN_API int16_t KDLOCKDBF(void);
KORDIN_API int16_t KDLOCKRECORD(void);
KORDIN_API int16_t KDUNLOCK(void);
KORDIN_API int16_t KDLOCKED(void);
KORDIN_API int16_t KDISRECLOCKED(void);
/* Nonzero: lock each record read (mode 1); 0: no automatic record locks (mode 2). Returns the
 * mode. */
KORDIN_API int16_t KDSETLOCKS(int16_t flag);
/* Sets the retry prompt flag and, when seconds >= 0, the retry time; returns the previous retry
 * time. */
KORDIN_API int16_t KDLOCKRETRY(int16_t prompt, int16_t seconds);

/* ---- The table format ---- */
/* The current table's field descriptors: 18 bytes each (name 11, type 1, length 2, decimals 2,
 * offset 2); null when no table is current. Owned by the table until it is closed. */
KORDIN_API const void *VBFLDPTR(void);

/* ---- Creating, copying, appending and deleting ---- */
/* Creates the table (".DBF" added without an extension) from 18-byte field descriptors (the
 * layout of VBFLDPTR), correcting names, types and lengths as a new table needs them, with an
 * empty memo file when it has memo fields; replaces any file of that name (a table the task has
 * open under it is closed first). Returns the 0-based work area in which it is open, or -1. */
KORDIN_API int16_t VBCREATE(const char *name, int16_t count, const void *descriptors);
/* As VBCREATE from 16-character texts (name 10, type 1, length 3 digits, decimals 2 digits),
 * leaving the new table closed. */
KORDIN_API int16_t KDCREATEDBF(const char *name, int16_t count, const char *fields);
/* A new empty table with the current table's fields, left closed. */
KORDIN_API int16_t KDCOPYSTRUC(const char *name);
/* A new table holding the current table's records that pass its filter, in the order of its
 * selected index, without those marked deleted, their memos moved into the new memo file. */
KORDIN_API int16_t KDCOPY(const char *name);
/* Appends every record of the source (deleted ones as active records), fields paired by name
 * and type, numbers realigned to the target's decimals; then goes to the top. */
KORDIN_API int16_t KDAPPENDFROM(const char *source);
KORDIN_API int16_t KDDELETEREC(void);
KORDIN_API int16_t KDRECALL(void);
/* Removes records first to last from the file; the table is left at record 1 with EOF set. */
KORDIN_API int16_t KDDELETERANGE(int32_t first, int32_t last);
/* Removes every record, rebuilds the indexes empty and empties the memo file. */
KORDIN_API int16_t KDZAP(void);
/* Stamps today's date and the record count into the header. */
KORDIN_API int16_t KDWRITEHDR(void);
/* The sum of a numeric field over the records that pass the filter (deleted ones too). */
KORDIN_API void KDSUM(const char *field, double *sum);

/* ---- Relations ---- */
/* Child work area 0 removes every relation of the current table. Otherwise the child (with a
 * selected index) follows the current table: after each read of a parent record it is placed on
 * the first record whose key equals the expression's value (a character expression), or at its
 * end when there is none. At most 8 relations per table. */
KORDIN_API int16_t KDSETRELATION(int16_t child, const char *expression);

/* ---- Pack ---- */
/* Removes the records marked deleted, cuts the file, rebuilds the indexes and compacts the memo
 * file (when the disk has room for a second copy). With meters on the progress dialog is owned
 * by `owner`; otherwise the task's gauge window hears of the progress. */
KORDIN_API int16_t KDPACK(HWND owner);
/* The dialog procedure of the pack progress dialog. */
KORDIN_API BOOL KDPACKDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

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

/* ---- Expression evaluation ---- */
/* Each compiles `text` for the current table, evaluates it against the current record and
 * returns -1, or 0 after a compile or evaluation error (reported), when no table is current
 * (1409), or, quietly, when the table is on no record. A date result has the type of a date
 * field (its text CCYYMMDD); a numeric field alone is a number. */
KORDIN_API int16_t KDEVAL(const char *text);
/* -1 and the value stored when the result is a number; 0 for any other type. */
KORDIN_API int16_t KDEVALDOUBLE(const char *text, double *value);
/* -1 and the 3 characters ".T." or ".F." (no terminator) when the result is logical. */
KORDIN_API int16_t KDEVALLOGICAL(const char *text, char *buffer);
/* -1 and the result's bytes (no terminator) when the result is a character value of at least
 * one byte; 0 for an empty string or another type. The buffer must hold the longest value the
 * expression can give (a character field's width; at most 2047 bytes). */
KORDIN_API int16_t KDEVALSTRING(const char *text, char *buffer);

/* ---- Filters and locate ---- */
/* A filter hides every record of the current table for which the logical expression is false;
 * navigation, seeks and KDNUMRECSFILTER then see only the others. -1 when set; 0, with no
 * filter left set, when the text is not a logical expression (1406) or longer than 1023
 * characters (555). The position does not change. */
KORDIN_API int16_t KDFILTER(const char *text);
/* Removes the filter; returns 0. */
KORDIN_API int16_t KDFILTERRESET(void);
/* Searches from the current record, forwards (backward 0) or backwards, through the records
 * the filter lets pass, for one where the logical condition is true: its record number, or 0
 * with the position unchanged. */
KORDIN_API int32_t KDLOCATE(const char *condition, int16_t backward);
/* Searches again for the last KDLOCATE's condition from the next record in the direction. 0
 * when nothing is found (the position then stays at the end or top when that step reached it,
 * else returns to where it was). */
KORDIN_API int32_t KDLOCATEAGAIN(int16_t backward);

/* ---- Memos, binary objects and pictures ---- */
/* The memo text of the field in the current record, word-wrapped to `width` characters (9 or
 * less: unwrapped), soft returns shown as blanks; " " without a memo or on failure. In C-string
 * mode the text (of any length) stays valid until the calling task's next KDMEMOREAD. */
KORDIN_API KDSTR KDMEMOREAD(const char *field, int16_t width);
/* Replaces the memo text (at most 32767 bytes; an empty text clears the reference). */
KORDIN_API int16_t KDREPLMEMO(const char *field, const char *text);
KORDIN_API int16_t KDMEMOCLEAR(const char *field);
/* -1 when the field holds a text memo. */
KORDIN_API int16_t KDISMEMO(const char *field);
/* Writes the whole global block as the field's binary object. On success the block stays the
 * caller's; when the write fails the engine frees it. */
KORDIN_API int16_t KDBLOBWRITE(HGLOBAL block, const char *field);
/* A new global block holding the field's binary object (the caller frees it), or 0. */
KORDIN_API HGLOBAL KDBLOBREAD(const char *field);
/* Stores the whole file (a bitmap) as the field's binary object. */
KORDIN_API int16_t KDPICTUREIMPORT(const char *file, const char *field);
/* Puts the field's picture on the clipboard as CF_DIB for `window`. */
KORDIN_API int16_t KDPICTUREREAD(HWND window, const char *field);
/* -1 when the field holds a binary object. */
KORDIN_API int16_t KDISPICTURE(const char *field);

/* ---- Indexes: open, select and close ---- */
/* Index numbers are engine-wide, 1-based; 0 means none or failure. */
KORDIN_API int16_t KDUSENTX(const char *name);
KORDIN_API int16_t KDSELECTNTX(int16_t number);
KORDIN_API int16_t KDAREANTX(const char *name);
KORDIN_API int16_t KDCLOSENTX(int16_t number);
KORDIN_API int16_t KDNTXCURRENT(void);
KORDIN_API int16_t KDNTXDESELECT(void);
KORDIN_API KDSTR KDNTXNAME(int16_t number);
KORDIN_API KDSTR KDNTXEXPR(int16_t number);
KORDIN_API KDSTR KDNTXSUBEXPR(int16_t number);
KORDIN_API int16_t KDISSUBNTX(int16_t number);
KORDIN_API int32_t KDNTXRECNO(void);
KORDIN_API int32_t KDNUMRECSSUB(void);
/* Every byte b of the text becomes (256 - b) mod 256. */
KORDIN_API KDSTR KDDESCEND(const char *text);

/* ---- Indexes: seek and ordered traversal ---- */
KORDIN_API int16_t KDSEEK(const char *key);
KORDIN_API int16_t KDSEEKSOFT(const char *key);
/* Read-only tables only; the key is converted to OEM in the caller's buffer. */
KORDIN_API int16_t KDSEEKFAST(char *key);
KORDIN_API int16_t KDFOUND(void);
/* The traversal exports take the descriptor: the index number - 1. VBNTXKEY points at a copy
 * of the current item (child 4 bytes, record number 4 bytes, key) kept for the calling task
 * until its next VBNTXKEY, null without a current key. */
KORDIN_API const void *VBNTXKEY(int16_t descriptor);
KORDIN_API int16_t VBNTXTOP(int16_t descriptor);
KORDIN_API int32_t VBNTXSKIP(int16_t descriptor, int32_t count);

/* ---- Indexes: creation, rebuilding and the index test ---- */
/* Creates (replacing) an index of the current table with a character key, builds it and
 * selects it; the sub-index holds only the records for which the condition was true. With
 * meters on the build runs in a progress dialog, otherwise the window given to KDSETGAUGE is
 * sent WM_KEYDOWN with wParam -percent as it goes and 100 at the end. */
KORDIN_API int16_t KDCREATENTX(const char *name, const char *key);
KORDIN_API int16_t KDCREATESUBNTX(const char *name, const char *key, const char *condition);
/* Rebuilds every index of the current table, then goes to its first record: -1 or 0. */
KORDIN_API int16_t KDREINDEX(void);
/* -1 when the index agrees with its table, 0 when it does not or the test could not run. */
KORDIN_API int16_t KDTESTNTX(int16_t number);

/* ---- Browse declarations ---- */
/* The table layout of the current table's browses: heading colour, top and bottom boundary
 * expressions (null for none), scope key length, quick-search mode and the column count. */
KORDIN_API int16_t KDTABLEDECLARE(COLORREF heading_colour, const char *top, const char *bottom,
                                  int16_t scope_key_length, int16_t quick_search_mode,
                                  int16_t column_count);
/* Column 1..count: heading (24 characters kept), a field name (kind 0) or an expression. */
KORDIN_API void KDTABLEFIELD(int16_t column, const char *heading, const char *source,
                             int16_t kind);
/* As KDTABLEFIELD with a width in characters (0 computed) and the 1-based work area the
 * source is evaluated in. */
KORDIN_API void KDTABLEFIELDEXT(int16_t column, const char *heading, const char *source,
                                int16_t kind, int16_t width, int16_t work_area);
KORDIN_API int16_t KDTABLERESET(void);
KORDIN_API void KDMENUDECLARE(int16_t count);
/* Kind 0 command (WM_COMMAND item + 1924), 1 popup, 2 separator; parent 0 is the menu bar. */
KORDIN_API void KDMENUITEM(int16_t item, int16_t parent, const char *text, int16_t kind);
KORDIN_API int16_t KDBROWSESETUP(int16_t menu_bar, int16_t print_item, int16_t marked_column,
                                 int16_t three_d, const char *font_face, int16_t font_height,
                                 int16_t font_weight, int16_t italic, int16_t white_headings,
                                 int16_t caption_boxes, int16_t scroll_limit);
KORDIN_API int16_t KDBROWSEARRAY(int16_t unused);
/* The next popup browse window of the current table, in characters and lines. */
KORDIN_API int16_t KDBROWSEPOS(int16_t left, int16_t top, int16_t columns, int16_t lines);
/* 0 or 1: whether new browse windows start with lowercase display. */
KORDIN_API void KDBROWSECASE(int16_t lowercase);

/* The join of the current table to a child table (1-based work area and index): the key is a
 * field name or, with key_is_expression, a character expression, evaluated in this table. */
KORDIN_API int16_t KDJOIN(int16_t child_area, int16_t child_index, const char *key,
                          int16_t key_is_expression, const char *title);
/* The joined window of the current table opens only from its parent's Join command. */
KORDIN_API int16_t KDJOINNOAUTO(void);
KORDIN_API void KDJOINRESET(void);

/* ---- Browse windows ---- */
/* A modal popup browse of 1-based work area `work_area` in the order of index `index_number`
 * (0 record order) over `owner`. Runs until the window closes, leaving in *result the picked
 * record number, -1 (closed, or empty table and no records wanted), -2/-3/-4 (Update, Add,
 * Delete), -(100 + n) (user menu item n) or -5 (not opened). */
KORDIN_API int32_t KDBROWSE(HWND owner, int16_t work_area, int16_t index_number,
                            int16_t edit_mode, int16_t filter_command, int16_t edit_menu,
                            int32_t start_record, const char *title, int32_t *result);
/* The window procedure of class "BrowseWindow". */
KORDIN_API LRESULT KDPOPUPPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* The dialog procedure of the browse windows' Search dialog. */
KORDIN_API BOOL KDSEARCHDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
/* The window procedure of class "FieldEdit", and the one it puts on its EDIT control. */
KORDIN_API LRESULT KDEDITFIELDPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API LRESULT VBTESTEDITKEYS(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* The window of a host control (0 outside a host that registered its services). */
KORDIN_API HWND KDCTLHWND(int32_t control);
/* Turns the host's child window into a browse of 1-based work area `work_area` in the order of
 * index `index_number` (0 record order); with a memo window, that window shows the memo field
 * `memo_field` of the record under the bar. -1 when done, 0 otherwise. */
KORDIN_API int16_t KDCTLBROWSE(HWND window, int16_t work_area, int16_t index_number,
                               int16_t edit_mode, int32_t start_record, HWND memo_window,
                               const char *memo_field);
/* Steers a control browse by code (0 show record, 1 Filter dialog, 2 set filter, 3 record under
 * the bar, 4 record of the first row, 5 file statistics, 6 lowercase, 7 Search dialog, 8 search
 * for a text, 9 Find Next, 10 quick seek, 11 release, 12 quick-search text into a window,
 * 13 bar to a shown record, 14 bar one row, 255 invert the bar). The value is a number or a
 * string pointer, as the code takes. */
KORDIN_API int32_t KDCTLBROWSEMSG(HWND window, int16_t code, intptr_t value);
/* The window procedure KDCTLBROWSE puts on the host window. */
KORDIN_API LRESULT KDCBROWSEPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* ---- Three-dimensional drawing and the engine's dialogs ---- */
/* The brush a dialog returns from WM_CTLCOLOR for the three-dimensional look. */
KORDIN_API HBRUSH CONTROL3DCOLOR(HWND dialog, HDC dc);
KORDIN_API void DRAW3DFRAME(HWND window, int16_t style);
/* Style 0 sunken, 1 raised, 2 etched; other styles draw nothing. */
KORDIN_API int16_t DRAW3DBORDER(HWND dialog, int16_t control_id, int16_t style, int16_t lines);
KORDIN_API void DRAW3DSHADOW(HWND dialog, int16_t control_id);
KORDIN_API int16_t KDFORMFRAME(HWND window);
/* The dialog procedure of the retry dialog. */
KORDIN_API BOOL KDRETRYDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
/* The dialog procedure of the Filter dialog of the browse windows. */
KORDIN_API BOOL KDFILTERDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
/* The dialog procedures of the progress dialogs of index building and of the index test. */
KORDIN_API BOOL KDINDEXDIALOG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL KDINDEXTESTDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* ---- Printers and printing ---- */
/* The n-th printer description (name,driver,port; from 1), or " " when there is none. */
KORDIN_API KDSTR KDPRINTERENUM(int16_t n);
/* The default printer's description (section windows, key device). */
KORDIN_API KDSTR KDPRINTERDEFAULT(void);
/* -1 when the printer is now the system's default, 0 when it is not installed. */
KORDIN_API int16_t KDPRINTERSELECT(const char *description);
/* Runs the "Printer Select" dialog modally. */
KORDIN_API void KDSETUPPRINTER(HWND owner);
KORDIN_API BOOL KDPRSETUPDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
/* The cancel dialog of a print job and the abort procedure given to the printer. */
KORDIN_API BOOL KDPRINTDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL KDABORTPROC(HDC dc, int code);
/* Prints the picture of a memo field on the default printer: -1 when a job ran, else 0. */
KORDIN_API int16_t KDPICTUREPRINT(const char *field);

/* ---- File and utility dialogs ---- */
/* The file open and save dialogs: 1 when a name was chosen, 0 when cancelled. */
KORDIN_API int16_t DOFILEOPENDLG(HINSTANCE instance, HWND owner, const char *spec, const char *extension,
                                 uint16_t attributes, char *name, OFSTRUCT *info);
KORDIN_API int16_t DOFILESAVEDLG(HINSTANCE instance, HWND owner, const char *spec, const char *extension,
                                 int16_t *exists, char *name, OFSTRUCT *info);
KORDIN_API BOOL FILEOPENDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL FILESAVEDLGPROC(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL KDFILESTATSDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
KORDIN_API BOOL KDABOUTDLG(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

/* ---- Edit helpers for the controls of host forms ---- */
/* Formats the focused edit control: width, type (0 upper case, 1 limit only, 2 letters,
 * 3 number, 4 date, 5 password) and decimals. -1 once formatted (or already), 0 otherwise. */
KORDIN_API int16_t KDCTLFORMAT(int16_t width, int16_t type, int16_t decimals);
/* The window procedure of formatted controls. */
KORDIN_API LRESULT VBFORMATPROC(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
/* Limits the focused edit control to the display length of a field ("ALIAS.FIELD" allowed). */
KORDIN_API int16_t KDCTLLENGTH(const char *field);
/* The task's border pen width, 1 to 3 (anything else gives 2); returns what was stored. */
KORDIN_API int16_t KDCTLPENWIDTH(int16_t width);
/* A border round a host control: 0 sunken, 1 raised, 2 etched, 3 erase. */
KORDIN_API int16_t KDCTLSTYLE(int32_t control, int16_t style);
KORDIN_API void KDCTLGRAYSET(void);
KORDIN_API void KDCTLGRAYRESET(void);

/* ---- The memo editor ---- */
/* Edits the memo field (alias prefix allowed) of the current record in a modal window owned
 * by `host`; returns when the window closes. */
KORDIN_API void KDMEMOEDIT(HWND host, const char *field);
/* Where the next memo editors of the current table open (in characters and lines; 0 width or
 * height keeps the placement) and their caption (null keeps it). */
KORDIN_API int16_t KDMEMOPOS(int16_t left, int16_t top, int16_t width, int16_t height, const char *caption);
KORDIN_API LRESULT KDMEMOPROCEDURE(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

/* ---- Exports bound by number ---- */
/* The export of a fixed ordinal (46 KDDEALLOCATE, 72 KDFORMFRAME, 77 KDINIT, 84 KDKILL), to
 * be cast to its own type; null for a number the table does not hold. */
typedef void (*KDPROC)(void);
KORDIN_API KDPROC KDPROCBYORDINAL(uint16_t ordinal);

#endif

/* How the engine's windows show a table's text: exports of this engine's own, beyond the
 * classic interface (no Windows program called them). C99 and C++. */
#ifndef KORDIN_WINDOW_TEXT_H
#define KORDIN_WINDOW_TEXT_H

#include "kordin_types.h"

/* Flags of KDXWINDOWTEXT. */
#define KDX_MEMO_TEXT 1  /* a memo column shows the start of its text, not its block number */
#define KDX_FULL_YEARS 2 /* dates show and are typed with four-digit years */

/* How the browse windows of the current work area, their field edit and their printed tables
 * show its text, until the table is closed:
 * - `code_page`: the code page the table's text is in, and the windows read it in: 0 (the
 *   default) Windows-1252, the engine's ANSI; 437, 866, 1250 ... any single-byte code page
 *   CodePageToUtf8 knows; 65001 UTF-8. Headings, cells, the field edit and printed rows are
 *   drawn in it; what the field edit writes back is the text as typed, in the same bytes.
 * - `flags`: KDX_MEMO_TEXT, KDX_FULL_YEARS (the task's date format with its two-digit year
 *   widened to four, "MM/DD/YY" shown as 12/31/1999 and typed so in the field edit).
 * TRUE (-1) when set; 0 after 1409 without a current work area, or after 956 with the code
 * page as detail when no table of it is known (nothing is changed then). */
KORDIN_API int16_t KDXWINDOWTEXT(int32_t code_page, int16_t flags);

#endif

/* Kordin: many records at once, decoded into column buffers. Compiles as C99 and as C++.
 *
 * kordin_bulk_read decodes records of the current table, from the current record forward in
 * the current order (the selected index's, or natural order) and passing its filter, into one
 * batch: per field a column of values with a null flag, plus the record number and deletion
 * flag of every row. It takes no record lock, whatever the lock mode: it reads as lock mode 2
 * reads. Yet a row is not half of one write and half of the next: what it read is read again
 * and compared, a record that reads differently (or that another program holds locked, as it
 * does while writing) is read until two reads agree, and one that never settles ends the read
 * with 610 (under heavy load a torn row has still been seen, about one in 100,000 read while
 * every record was rewritten; how it passes is not yet known). A table opened exclusively is read once. In natural order without a filter it reads
 * as many whole records as one read takes (64 KB). Afterwards the table stands on the record
 * after the last one read (at the end when the batch reached it), so the next call goes on from
 * there.
 *
 * Values:
 *   C, and V of Visual FoxPro   text: UTF-8 from the table's code page, trailing blanks and
 *                               NULs trimmed
 *   N, F                        int64 when the field has no decimals and at most 18 digits,
 *                               else double; blank, overflow asterisks or no number: null
 *   D                           Julian day number (2440588 is 1970-01-01); blank or no real
 *                               calendar date: null
 *   L                           0 or 1; anything but T t Y y F f N n (a blank, "?"): null
 *   M                           with KORDIN_BULK_MEMOS the memo's text, UTF-8 from the code
 *                               page, soft line breaks replaced as KDMEMOREAD replaces them
 *                               (dBASE IV's memo blocks read by their length too);
 *                               "(binary object)" for a picture or object; null without a
 *                               memo, or without the flag; a memo that cannot be read is null
 *                               and counted in memo_errors
 *   Visual FoxPro I, Y, B, T    int64; double (currency, four decimals); double; timestamp
 *   any other type              bytes: the field's bytes as stored
 * A Visual FoxPro field whose null flag is set is null. */
#ifndef KORDIN_BULK_H
#define KORDIN_BULK_H

#include "kordin_types.h"

/* What a column's values are. */
enum kordin_bulk_kind {
  KORDIN_BULK_NONE = 0,      /* every row null (a memo column read without memos) */
  KORDIN_BULK_INT64 = 1,     /* values: int64_t[rows] */
  KORDIN_BULK_DOUBLE = 2,    /* values: double[rows] */
  KORDIN_BULK_DATE = 3,      /* values: int32_t[rows], Julian day numbers */
  KORDIN_BULK_TIMESTAMP = 4, /* values: int64_t[rows], milliseconds since 1970-01-01 00:00 */
  KORDIN_BULK_LOGICAL = 5,   /* values: uint8_t[rows], 0 or 1 */
  KORDIN_BULK_TEXT = 6,      /* row i is bytes[offsets[i] .. offsets[i + 1]), UTF-8 */
  KORDIN_BULK_BYTES = 7      /* as TEXT, the field's bytes as stored */
};

/* What a row's nulls byte says: 0 a value; else why there is none. */
#define KORDIN_BULK_BLANK 1    /* a blank field, a null flag set, no memo */
#define KORDIN_BULK_OVERFLOW 2 /* a number field holding asterisks (a value too large for it) */
#define KORDIN_BULK_INVALID 3  /* bytes that are no value of the type, or a memo that cannot be read */

/* Flags of kordin_bulk_read. */
#define KORDIN_BULK_MEMOS 0x1u  /* read memo text inline */
#define KORDIN_BULK_STORED 0x2u /* N, F, D and Visual FoxPro's I, Y, B, T as the field's bytes as
                                   stored (kind BYTES; a null flag set is still null), for a
                                   caller that shows the digits as the file holds them */

/* The code page argument: the table's own (its language-driver byte; where it names none, text
 * that is valid UTF-8 stays so and anything else is read as Windows-1252), UTF-8, or the
 * number of a single-byte code page (437, 866, 1251 ...). */
#define KORDIN_BULK_TABLE_CODE_PAGE 0
#define KORDIN_BULK_UTF8 65001

typedef struct kordin_bulk_column {
  char name[11];    /* as the engine names the field, NUL-terminated */
  char type;        /* the type letter */
  int16_t length;
  int16_t decimals;
  int16_t kind;     /* enum kordin_bulk_kind */
  void *values;     /* rows values of the kind's width; null for NONE, TEXT and BYTES */
  uint8_t *nulls;   /* rows bytes: 0, or why the value is null (KORDIN_BULK_BLANK ...) */
  int64_t *offsets; /* TEXT and BYTES: rows + 1 offsets into bytes; else null */
  char *bytes;      /* TEXT and BYTES: the values one after another (not NUL-separated) */
} kordin_bulk_column;

typedef struct kordin_bulk_batch {
  int32_t rows;
  int16_t column_count;  /* one per field, in field order */
  int16_t at_end;        /* -1 when the read reached the end of the table */
  int32_t memo_errors;   /* memos that could not be read (their values are null) */
  int32_t invalid;       /* values that are null as KORDIN_BULK_INVALID, memos included */
  int32_t code_page;     /* the code page text was read in; 0 when the table names none */
  int32_t *recnos;       /* rows record numbers */
  uint8_t *deleted;      /* rows flags, 1 for a record marked deleted */
  kordin_bulk_column *columns;
  void *internal;        /* the engine's own */
} kordin_bulk_batch;

/* Reads up to max_rows records (max_rows > 0) into a new batch, owned by the caller until
 * kordin_bulk_free. Null after an error (970 for max_rows < 1, 1409 without a current table,
 * 956 for a code page the engine does not know, 1500 when the batch does not fit in memory, or
 * what the read reported), which leaves the table where the read stopped. */
KORDIN_API kordin_bulk_batch *kordin_bulk_read(int32_t max_rows, int32_t code_page, uint32_t flags);

/* Frees a batch (null is ignored). */
KORDIN_API void kordin_bulk_free(kordin_bulk_batch *batch);

/* The code page a table's language-driver byte (header byte 29) names (437, 1252 ...), as the
 * bulk read takes it; 0 for a byte that names none the engine knows. */
KORDIN_API int32_t kordin_bulk_driver_code_page(uint8_t driver);

/* Table text as the bulk read decodes it: `length` bytes in `code_page` (a single-byte code page,
 * KORDIN_BULK_UTF8, or 0 for a table that names none) as UTF-8 into `out`, at most `size` bytes
 * of it. Returns the length of the whole text (more than `size` when it did not fit), -1 for a
 * code page the engine does not know or a bad argument. */
KORDIN_API int32_t kordin_bulk_decode(const char *bytes, int32_t length, int32_t code_page, char *out,
                                      int32_t size);

#endif

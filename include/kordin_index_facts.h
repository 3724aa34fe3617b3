/* Kordin: exports for hosts beyond the classic interface, about open indexes: what an index is
 * (its key's type and shape, unique, descending, conditional) and a check of it that tells the
 * truth about conditional and unique indexes and tables of any size. Compiles as C99 and C++.
 * Index numbers are those of KDUSENTX (1-based). */
#ifndef KORDIN_INDEX_FACTS_H
#define KORDIN_INDEX_FACTS_H

#include "kordin_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KordinIndexFacts {
  char key_type;        /* 'C', 'D' or 'N': the type of the key expression's value */
  int16_t key_length;   /* bytes of a key */
  int16_t key_decimals; /* decimals of a numeric key */
  int16_t unique;       /* -1 when created unique (signature 262 or the unique flag), else 0 */
  int16_t descending;   /* -1 when its keys stand from the greatest down, else 0 */
  int16_t conditional;  /* -1 when it holds only the records that pass its condition */
  int16_t work_area;    /* 1-based work area of its table, 0 when it belongs to none */
} KordinIndexFacts;

/* Fills `facts` for index `number`: -1, or 0 (nothing written) when no index of that number
 * is open. Reports no error. */
KORDIN_API int16_t kordin_index_facts(int16_t number, KordinIndexFacts *facts);

/* What kordin_check_index found first. */
enum {
  KORDIN_INDEX_SOUND = 0,
  KORDIN_INDEX_RECORD_OUT_OF_RANGE = 1, /* a key points past the end of the table */
  KORDIN_INDEX_RECORD_TWICE = 2,        /* a record is indexed twice */
  KORDIN_INDEX_KEY_DIFFERS = 3,         /* a key is not the one its record gives now */
  KORDIN_INDEX_OUT_OF_ORDER = 4,        /* a key stands before the one it follows */
  KORDIN_INDEX_RECORD_MISSING = 5,      /* a record (that passes the condition) has no key */
  KORDIN_INDEX_OUTSIDE_CONDITION = 6,   /* a record that fails the condition is indexed */
  KORDIN_INDEX_DUPLICATE_KEY = 7,       /* a unique index holds a key twice */
  KORDIN_INDEX_NOT_CHECKED = 8          /* the table or the index could not be read */
};

typedef struct KordinIndexCheck {
  int32_t keys;   /* the keys checked */
  int32_t record; /* the record where the fault was found, 0 when none or unknown */
  int16_t fault;  /* one of KORDIN_INDEX_... */
} KordinIndexCheck;

/* Checks index `number` against its table as KDTESTNTX does (every key points at a record and
 * is the key that record gives, keys in order, no record twice, every record indexed), with
 * these differences: tables of any size; a conditional index must hold exactly the records
 * that pass its condition; a unique index must hold each key of the table once. Its work area
 * becomes current and the index its controlling index. A table opened read-only is read
 * without taking any lock (as lock mode 2 reads), so another program's locks never stop it;
 * a writable one is locked as KDTESTNTX locks it. Returns -1 when the index agrees with its
 * table, 0 otherwise; `result` (may be null) says what was found. An unknown number reports
 * 946 "Invalid Index select area". */
KORDIN_API int16_t kordin_check_index(int16_t number, KordinIndexCheck *result);

#ifdef __cplusplus
}
#endif

#endif

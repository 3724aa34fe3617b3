"""The engine's C interface through cffi in its ABI mode: no compiler at import time.

The library is the one KORDIN_LIBRARY names, else the one the build that made this copy of the
package left beside it (_location.py), else libkordin.so.3 through the loader's path."""

import os
import threading

import cffi

_DECLARATIONS = """
typedef int16_t HFILE;
int16_t KDSETSTRING(int16_t mode);
int16_t KDSETERRORMETHOD(int16_t method);
int16_t KDSETANSI(int16_t flag);
int16_t KDSETNUMNTX(int16_t flag);
int16_t KDSETLOCKS(int16_t flag);
int16_t KDLOCKRETRY(int16_t prompt, int16_t seconds);
int16_t KDERRSTRING(char *buffer);
int16_t KDUSEDBF(const char *name);
int16_t KDUSEDBFRO(const char *name);
int16_t KDSELECTDBF(int16_t number);
int16_t KDCLOSE(void);
int32_t KDNUMRECS(void);
int16_t KDFIELDCOUNT(void);
const void *VBFLDPTR(void);
int16_t KDRECSIZE(void);
int16_t KDGO(int32_t number);
int16_t KDTOP(void);
int16_t KDEOF(void);
int32_t KDRECNO(void);
int16_t KDRECORD(void *buffer);
int16_t KDREPLRECORD(const void *record);
int16_t KDREPLMEMO(const char *field, const char *text);
int16_t KDMEMOCLEAR(const char *field);
int16_t KDWRITE(void);
int16_t KDAPPENDBLANK(void);
int16_t KDDELETEREC(void);
int16_t KDRECALL(void);
int16_t KDUNLOCK(void);
int16_t KDLOCKRECORD(void);
int16_t KDUSENTX(const char *name);
int16_t KDSELECTNTX(int16_t number);
int16_t KDCLOSENTX(int16_t number);
uintptr_t KDNTXEXPR(int16_t number);
int16_t KDSEEK(const char *key);
int16_t KDSEEKSOFT(const char *key);
int16_t KDFOUND(void);
int32_t CodePageToUtf8(uint16_t code_page, const char *bytes, int32_t length, char *out, int32_t size);
int32_t Utf8ToCodePage(uint16_t code_page, const char *utf8, int32_t length, char *out, int32_t size);

typedef struct kordin_bulk_column {
  char name[11];
  char type;
  int16_t length;
  int16_t decimals;
  int16_t kind;
  void *values;
  uint8_t *nulls;
  int64_t *offsets;
  char *bytes;
} kordin_bulk_column;
typedef struct kordin_bulk_batch {
  int32_t rows;
  int16_t column_count;
  int16_t at_end;
  int32_t memo_errors;
  int32_t invalid;
  int32_t code_page;
  int32_t *recnos;
  uint8_t *deleted;
  kordin_bulk_column *columns;
  void *internal;
} kordin_bulk_batch;
kordin_bulk_batch *kordin_bulk_read(int32_t max_rows, int32_t code_page, uint32_t flags);
void kordin_bulk_free(kordin_bulk_batch *batch);
"""

SONAME = "libkordin.so.3"

ffi = cffi.FFI()
ffi.cdef(_DECLARATIONS)


def _candidates():
    named = os.environ.get("KORDIN_LIBRARY")
    if named:
        return [named]
    found = []
    try:
        from . import _location  # written by the CMake build into its own copy

        found.append(_location.LIBRARY)
    except ImportError:
        pass
    found.append(SONAME)
    return found


def _load():
    errors = []
    for candidate in _candidates():
        try:
            return ffi.dlopen(candidate)
        except OSError as error:
            errors.append(f"{candidate}: {error}")
    raise ImportError("kordin: cannot load the Kordin library (" + "; ".join(errors) +
                      "); install it or set KORDIN_LIBRARY to its path")


lib = _load()


_threads = threading.local()


def session():
    """The engine keeps some settings per thread (its tasks): C strings and errors recorded,
    never a message box, set once in each thread that calls in."""
    if not getattr(_threads, "ready", False):
        lib.KDSETSTRING(1)
        lib.KDSETERRORMETHOD(1)
        _threads.ready = True

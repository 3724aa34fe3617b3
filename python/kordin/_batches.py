"""Batches of the engine's bulk read (kordin_bulk.h) as Python values and as numpy arrays."""

import datetime
import decimal
import warnings

from ._errors import check, take_error
from ._library import ffi, lib

NONE, INT64, DOUBLE, DATE, TIMESTAMP, LOGICAL, TEXT, BYTES = range(8)
MEMOS = 0x1

GREGORIAN_ORDINAL = 1721425  # a Julian day number less this is date.fromordinal's
UNIX_EPOCH_DAY = 2440588
_EPOCH = datetime.datetime(1970, 1, 1)

_C_TYPES = {INT64: "int64_t *", TIMESTAMP: "int64_t *", DOUBLE: "double *", DATE: "int32_t *",
            LOGICAL: "uint8_t *"}
_WIDTHS = {INT64: 8, TIMESTAMP: 8, DOUBLE: 8, DATE: 4, LOGICAL: 1}


class Batch:
    """One call's records; freed when dropped."""

    def __init__(self, rows, code_page, flags):
        raw = lib.kordin_bulk_read(rows, code_page, flags)
        if raw == ffi.NULL:
            check()
            raise RuntimeError("kordin: the bulk read failed without an error")
        self._raw = ffi.gc(raw, lib.kordin_bulk_free)
        self.rows = raw.rows
        self.at_end = raw.at_end != 0
        self.code_page = raw.code_page
        self.memo_errors = raw.memo_errors
        damaged = raw.invalid - self.memo_errors
        if damaged:
            warnings.warn(f"kordin: {damaged} field value(s) are no values of their fields' types (damage) and are None",
                          RuntimeWarning, stacklevel=3)
        if self.memo_errors:
            # The values are None; the engine's error (the first) must not surface later.
            error = take_error()
            warnings.warn(f"kordin: {self.memo_errors} memo(s) could not be read and are None ({error})",
                          RuntimeWarning, stacklevel=3)

    def column(self, i):
        return self._raw.columns[i]

    def recnos(self):
        return ffi.unpack(self._raw.recnos, self.rows) if self.rows else []

    def deleted(self):
        return ffi.buffer(self._raw.deleted, self.rows)[:] if self.rows else b""

    # ---- as Python values ----

    def values(self, i):
        """The values of column i as a list (None for nulls), typed for its field."""
        column = self.column(i)
        n = self.rows
        if n == 0:
            return []
        nulls = ffi.buffer(column.nulls, n)[:]
        kind = column.kind
        if kind == NONE:
            return [None] * n
        if kind in (TEXT, BYTES):
            values = _texts(column, n, kind == TEXT)
        else:
            values = ffi.unpack(ffi.cast(_C_TYPES[kind], column.values), n)
            convert = _converter(kind, column.type.decode("latin-1"))
            if convert is not None:
                values = [convert(v) for v in values]
        if any(nulls):
            values = [None if null else v for v, null in zip(values, nulls)]
        return values


def _texts(column, n, text):
    offsets = ffi.unpack(column.offsets, n + 1)
    data = ffi.buffer(column.bytes, offsets[n])[:]
    if not text:
        return [data[a:b] for a, b in zip(offsets, offsets[1:])]
    if data.isascii():
        whole = data.decode("ascii")
        return [whole[a:b] for a, b in zip(offsets, offsets[1:])]
    return [data[a:b].decode("utf-8", "replace") for a, b in zip(offsets, offsets[1:])]


def _currency(value):
    return decimal.Decimal(repr(value)).quantize(decimal.Decimal("0.0001"))


def _converter(kind, field_type):
    if kind == DATE:
        return lambda day: datetime.date.fromordinal(day - GREGORIAN_ORDINAL) if day > GREGORIAN_ORDINAL else None
    if kind == TIMESTAMP:
        return lambda ms: _EPOCH + datetime.timedelta(milliseconds=ms)
    if kind == LOGICAL:
        return bool
    if kind == DOUBLE and field_type == "Y":
        return _currency
    return None

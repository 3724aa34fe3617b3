"""Batches of the bulk read as pandas columns: numpy arrays made from the engine's buffers
without a Python object per value, except for text."""

import numpy
import pandas

from . import _batches as b
from ._library import ffi

_NUMPY = {b.INT64: numpy.int64, b.TIMESTAMP: numpy.int64, b.DOUBLE: numpy.float64, b.DATE: numpy.int32,
          b.LOGICAL: numpy.uint8}
_NS_PER_DAY = 86_400_000_000_000
_NS_PER_MS = 1_000_000
# datetime64[ns] holds the years 1678 to 2261 whole; a date column beyond them stays of dates.
_FIRST_NS_DAY = 2334000  # 1678-02-17
_LAST_NS_DAY = 2546000   # 2258-07-05


class ColumnParts:
    """A column's pieces from each batch, joined at the end."""

    def __init__(self, kind, field_type):
        self.kind = kind
        self.field_type = field_type
        self.values = []
        self.nulls = []

    def add(self, batch, i):
        column = batch.column(i)
        n = batch.rows
        self.nulls.append(numpy.frombuffer(ffi.buffer(column.nulls, n), numpy.uint8).astype(bool))
        if self.kind in (b.TEXT, b.BYTES, b.NONE) or (self.kind == b.DOUBLE and self.field_type == "Y"):
            self.values.append(numpy.array(batch.values(i), dtype=object))
        else:
            dtype = _NUMPY[self.kind]
            data = ffi.buffer(column.values, n * numpy.dtype(dtype).itemsize)
            self.values.append(numpy.frombuffer(data, dtype).copy())

    def series(self, name):
        values = numpy.concatenate(self.values) if self.values else numpy.array([], dtype=object)
        nulls = numpy.concatenate(self.nulls) if self.nulls else numpy.array([], dtype=bool)
        self.values = self.nulls = None
        return pandas.Series(_array(self.kind, self.field_type, values, nulls), name=name, copy=False)


def _array(kind, field_type, values, nulls):
    if kind == b.INT64:
        return pandas.arrays.IntegerArray(values, nulls)
    if kind == b.DOUBLE and field_type != "Y":
        values[nulls] = numpy.nan
        return values
    if kind == b.LOGICAL:
        return pandas.arrays.BooleanArray(values.astype(bool), nulls)
    if kind == b.DATE:
        return _dates(values, nulls)
    if kind == b.TIMESTAMP:
        stamps = values * _NS_PER_MS
        stamps[nulls] = numpy.iinfo(numpy.int64).min
        return stamps.view("datetime64[ns]")
    return values  # text, bytes, currency as Decimal: objects, None for nulls


def _dates(days, nulls):
    present = days[~nulls]
    if present.size and (present.min() < _FIRST_NS_DAY or present.max() > _LAST_NS_DAY):
        return numpy.array([None if null else b._converter(b.DATE, "D")(int(day)) for day, null in zip(days, nulls)],
                           dtype=object)
    stamps = (days.astype(numpy.int64) - b.UNIX_EPOCH_DAY) * _NS_PER_DAY
    stamps[nulls] = numpy.iinfo(numpy.int64).min
    return stamps.view("datetime64[ns]")


def frame(parts, names, recnos, deleted):
    columns = {name: part.series(name) for name, part in zip(names, parts)}
    columns["recno"] = pandas.Series(numpy.concatenate(recnos).astype(numpy.int64) if recnos else [], dtype="int64")
    columns["deleted"] = pandas.Series(numpy.concatenate(deleted).astype(bool) if deleted else [], dtype=bool)
    return pandas.DataFrame(columns, copy=False)


def batch_rows(batch):
    if batch.rows == 0:
        return numpy.array([], numpy.int32), numpy.array([], numpy.uint8)
    raw = batch._raw
    recnos = numpy.frombuffer(ffi.buffer(raw.recnos, 4 * batch.rows), numpy.int32).copy()
    deleted = numpy.frombuffer(ffi.buffer(raw.deleted, batch.rows), numpy.uint8).copy()
    return recnos, deleted

"""Tables and records."""

import builtins
import collections
import collections.abc
import datetime
import decimal
import functools
import os
import struct
import threading

from . import _batches, _code_pages, _values
from ._errors import BadValue, Error, ReadOnly, check, take_error
from ._library import ffi, lib, session

Field = collections.namedtuple("Field", "name type length decimals")

# One engine call sequence at a time (select the table, place it, read): threads take turns.
ENGINE = threading.RLock()


def _serialized(method):
    @functools.wraps(method)
    def serialized(*arguments, **keywords):
        with ENGINE:
            return method(*arguments, **keywords)

    return serialized

_DESCRIPTOR = 18
_HEADER = 32  # the table header, and each field descriptor after it
_CHUNK = 65536
_READ_ONLY = (680, "File write error")
_NTX_KEY_SIZE = 14  # the key length, then its decimals
_NTX_SHAPE_END = 18


class Record(collections.abc.Mapping):
    """A record: a mapping from field name to its value, with `recno` and `deleted`."""

    def __init__(self, table, recno, deleted, values):
        self._table = table
        self.recno = recno
        self.deleted = deleted
        self._values = values

    def __getitem__(self, name):
        return self._values[name]

    def __iter__(self):
        return iter(self._values)

    def __len__(self):
        return len(self._values)

    def __repr__(self):
        return f"Record({self.recno}{', deleted' if self.deleted else ''}, {dict(self._values)!r})"

    def update(self, values=(), **more):
        """Writes the fields given (a mapping and/or keywords) into this record, then reads it back."""
        changes = dict(values, **more)
        fresh = self._table._write(self.recno, changes)
        self.deleted, self._values = fresh.deleted, fresh._values


class Table:
    """An open table; see kordin.open."""

    @_serialized
    def __init__(self, path, mode="r", index=None, encoding=None):
        if mode not in ("r", "w"):
            raise ValueError("mode is 'r' or 'w'")
        self.path = os.fspath(path)
        self.mode = mode
        self._area = 0
        if encoding is not None:
            page = _code_pages.by_name(encoding)
            if page is None:
                raise LookupError(f"kordin: unknown encoding {encoding!r}")
        else:
            page = _code_pages.from_cpg(self.path)
        self._asked_page = page or 0
        session()
        take_error()
        opener = lib.KDUSEDBF if mode == "w" else lib.KDUSEDBFRO
        area = opener(os.fsencode(self.path))
        if area == 0:
            error = take_error() or Error(620, "File open error")
            if error.number == _READ_ONLY[0] and mode == "w":
                raise ReadOnly(error.number, error.text + ": the engine opens this table for reading only")
            raise error
        self._area = area
        self._indexes_shape = None
        try:
            self._indexes = [self._open_index(name) for name in _names(index)]
            if self._indexes:
                lib.KDSELECTNTX(self._indexes[0])
            self._page = self._read_page()
            self.fields = self._read_fields()
        except BaseException:
            self.close()
            raise
        self._by_name = {f.name.upper(): f for f in self.fields}
        self._by_name.update({engine.upper(): f for f, engine in self._engine_names.items()})
        self.found = False

    # ---- opening and closing ----

    def _read_fields(self):
        """The fields as the header names them (decoded from the code page), and the engine's
        name and record offset of each."""
        count = lib.KDFIELDCOUNT()
        raw = ffi.buffer(ffi.cast("char *", lib.VBFLDPTR()), _DESCRIPTOR * count)[:]
        stored = _stored_names(self.path, count, self._page)
        fields = []
        self._engine_names, self._offsets = {}, {}
        for i in range(count):
            d = raw[_DESCRIPTOR * i:_DESCRIPTOR * (i + 1)]
            engine = d[:11].split(b"\0", 1)[0].decode("latin-1")
            field = Field(stored[i] if stored else engine, chr(d[11]), d[12] | d[13] << 8, d[14] | d[15] << 8)
            fields.append(field)
            self._engine_names[field] = engine
            self._offsets[field] = d[16] | d[17] << 8
        return fields

    def _open_index(self, name):
        lib.KDSETNUMNTX(-1)
        number = lib.KDUSENTX(os.fsencode(os.fspath(name)))
        if number == 0:
            check()
            raise Error(1442, "Not an NTX format index: " + os.fspath(name))
        if not self._indexes_shape:
            self._indexes_shape = _key_shape(name)
        return number

    def _read_page(self):
        """The code page the table's text is in (0: it names none)."""
        return _batches.Batch(1, self._asked_page, 0).code_page if self._asked_page == 0 else self._asked_page

    @_serialized
    def close(self):
        """Closes the table and its indexes (also at the end of a with block)."""
        if self._area:
            lib.KDSELECTDBF(self._area)
            lib.KDCLOSE()
            take_error()
            self._area = 0

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        try:
            self.close()
        except Exception:
            pass

    def _select(self):
        if not self._area:
            raise Error(1409, "No database open: the table is closed")
        session()
        lib.KDSELECTDBF(self._area)
        if self._indexes:
            lib.KDSELECTNTX(self._indexes[0])

    # ---- reading ----

    @_serialized
    def __len__(self):
        self._select()
        return check(lib.KDNUMRECS())

    def _batches(self, rows, flags):
        """Batches in the current order from the first record; each placed and read as one step,
        so that other calls between them do not disturb the walk."""
        following = None
        while True:
            with ENGINE:
                self._select()
                check(lib.KDTOP() if following is None else lib.KDGO(following))
                batch = _batches.Batch(rows, self._asked_page, flags)
                at_end, following = batch.at_end, lib.KDRECNO()
            yield batch
            if at_end:
                return

    def _records(self, batch):
        names = [f.name for f in self.fields]
        columns = [batch.values(i) for i in range(len(names))]
        deleted = batch.deleted()
        for row, recno in enumerate(batch.recnos()):
            yield Record(self, recno, bool(deleted[row]), {n: c[row] for n, c in zip(names, columns)})

    def __iter__(self):
        for batch in self._batches(_CHUNK // 16, _batches.MEMOS):
            yield from self._records(batch)

    def _one(self):
        """The current record, or None at the end."""
        for record in self._records(_batches.Batch(1, self._asked_page, _batches.MEMOS)):
            return record
        return None

    @_serialized
    def __getitem__(self, recno):
        self._select()
        if not isinstance(recno, int) or not 1 <= recno <= lib.KDNUMRECS():
            raise IndexError(f"kordin: no record {recno!r}")
        check(lib.KDGO(recno))
        return self._one()

    @_serialized
    def seek(self, key, soft=False):
        """The record whose key matches `key` in the leading index, else None; with soft=True
        the record with the next key when none matches (None past the last key). `found` says
        whether the key matched."""
        if not self._indexes:
            raise Error(980, "Seek without an index")
        self._select()
        text = self._key_text(key)
        lib.KDSEEKSOFT(text) if soft else lib.KDSEEK(text)
        check()
        self.found = lib.KDFOUND() != 0
        if not (self.found or soft) or lib.KDEOF():
            return None
        return self._one()

    def _key_text(self, key):
        if isinstance(key, datetime.date):
            return key.strftime("%Y%m%d").encode("ascii")
        if isinstance(key, bool):
            return b"T" if key else b"F"
        if isinstance(key, (int, float, decimal.Decimal)):
            return _numeric_key(key, *self._indexes_shape)
        stored = _code_pages.encode(str(key), self._page)
        if stored is None:
            raise BadValue(690, f"Field replace type mismatch: the key {key!r} is not in the table's code page")
        return stored

    def to_pandas(self, columns=None, chunksize=None):
        """The records as a pandas.DataFrame (see the package's README); with chunksize=N a
        generator of frames of N rows."""
        from . import _frames

        wanted = self._columns(columns)
        memos = any(self.fields[i].type == "M" for i in wanted)
        flags = _batches.MEMOS if memos else 0
        if chunksize is not None:
            if chunksize < 1:
                raise ValueError("chunksize is at least 1")
            return (self._frame(_frames, wanted, [batch]) for batch in self._batches(chunksize, flags))
        return self._frame(_frames, wanted, self._batches(_CHUNK, flags))

    def _columns(self, columns):
        if columns is None:
            return list(range(len(self.fields)))
        upper = [f.name.upper() for f in self.fields]
        try:
            return [upper.index(name.upper()) for name in columns]
        except ValueError:
            raise KeyError(f"kordin: no such field among {columns!r}") from None

    def _frame(self, frames, wanted, batches):
        parts = [frames.ColumnParts(None, self.fields[i].type) for i in wanted]
        recnos, deleted = [], []
        for batch in batches:
            for part, i in zip(parts, wanted):
                part.kind = batch.column(i).kind
                part.add(batch, i)
            r, d = frames.batch_rows(batch)
            recnos.append(r)
            deleted.append(d)
        return frames.frame(parts, [self.fields[i].name for i in wanted], recnos, deleted)

    # ---- writing ----

    def _writable(self):
        if self.mode != "w":
            raise ReadOnly(_READ_ONLY[0], _READ_ONLY[1] + ": the table is open for reading (mode 'r')")

    def _stored(self, changes):
        stored = {}
        for name, value in changes.items():
            field = self._by_name.get(str(name).upper())
            if field is None:
                raise BadValue(944, f"Invalid field name: {name}")
            stored[field] = _values.stored_bytes(field, value, self._page)
        return stored

    @_serialized
    def _write(self, recno, changes):
        """Writes the changes into record `recno` (None: a new record); the record as written."""
        self._writable()
        stored = self._stored(changes)
        self._select()
        if recno is None:
            check(lib.KDAPPENDBLANK())
            recno = lib.KDRECNO()
        else:
            check(lib.KDGO(recno))
        length = lib.KDRECSIZE()
        record = ffi.new("char[]", length)
        lib.KDRECORD(record)
        for field, data in stored.items():
            if field.type != "M":
                at = self._offsets[field]
                ffi.memmove(record + at, data, len(data))
        lib.KDREPLRECORD(record)
        check()
        for field, data in stored.items():
            if field.type == "M":
                name = self._engine_names[field].encode("latin-1")
                lib.KDREPLMEMO(name, data) if data is not None else lib.KDMEMOCLEAR(name)
                check()
        lib.KDWRITE()
        check()
        check(lib.KDGO(recno))
        return self._one()

    def append(self, values=(), **more):
        """Appends a record with the fields given (others blank); the new Record."""
        return self._write(None, dict(values, **more))

    @_serialized
    def delete(self, recno):
        """Marks record `recno` deleted."""
        self._writable()
        self._select()
        check(lib.KDGO(recno))
        lib.KDDELETEREC()
        check()


def _stored_names(path, count, page):
    """The field names as the table's header stores them, decoded; None when the header does
    not hold `count` of them."""
    with builtins.open(path, "rb") as table:
        header = table.read(_HEADER + _HEADER * count)
    names = []
    for i in range(count):
        raw = header[_HEADER * (i + 1):_HEADER * (i + 1) + 11]
        if len(raw) < 11:
            return None
        names.append(_code_pages.decode(raw.split(b"\0", 1)[0], page))
    return names


def _key_shape(name):
    """The leading index's key length and decimals, from its header."""
    with builtins.open(name, "rb") as ntx:
        header = ntx.read(_NTX_SHAPE_END)
    if len(header) < _NTX_SHAPE_END:
        return (0, 0)
    return struct.unpack_from("<HH", header, _NTX_KEY_SIZE)


def _numeric_key(key, size, decimals):
    """A number as a numeric key stores it: right-aligned in the key's width with its decimals
    (rounded half up), stars when it does not fit."""
    number = decimal.Decimal(repr(key) if isinstance(key, float) else key)
    text = f"{number.quantize(decimal.Decimal(1).scaleb(-decimals), decimal.ROUND_HALF_UP):.{decimals}f}"
    return (text.rjust(size) if len(text) <= size else "*" * size).encode("ascii")


def _names(index):
    if index is None:
        return []
    if isinstance(index, (str, bytes, os.PathLike)):
        return [index]
    return list(index)

"""Kordin for Python: xBase tables (DBF with DBT or FPT memos) read, searched through their NTX
indexes and written under the locks other xBase programs take, and read into pandas frames
fast. See README.md beside this package."""

from ._errors import BadValue, CannotOpen, Error, LockBusy, NotAnIndex, NotATable, ReadOnly
from ._library import lib as _lib
from ._library import session as _session
from ._table import Field, Record, Table

__all__ = ["open", "Table", "Record", "Field", "Error", "LockBusy", "BadValue", "NotATable", "NotAnIndex",
           "CannotOpen", "ReadOnly", "set_lock_retry"]

# C strings, errors recorded (never a message box), no automatic record locks (lock mode 2),
# and no retry question: a busy lock fails after the retry time.
_session()
_lib.KDSETLOCKS(0)
_lib.KDLOCKRETRY(0, -1)


def open(path, mode="r", index=None, encoding=None):  # noqa: A001 - the package's own open
    """Opens a table: mode "r" to read, "w" shared for writing. `index` names an NTX file (or a
    list of them; the first leads the order and the seeks) whose keys writes keep current.
    `encoding` overrides the code page the table names ("cp866", "windows-1251" ...)."""
    return Table(path, mode, index, encoding)


def set_lock_retry(seconds):
    """How long a busy lock is retried before LockBusy; the previous time."""
    return _lib.KDLOCKRETRY(0, int(seconds))

"""Errors: each carries the engine's message number and text."""

from ._library import ffi, lib


class Error(Exception):
    """A failure the engine (or a check made for it) reported: `number` and `text`."""

    def __init__(self, number, text):
        super().__init__(f"{number} {text}")
        self.number = number
        self.text = text


class LockBusy(Error):
    """Another program held the lock for the whole retry time."""


class BadValue(Error, ValueError):
    """A value that does not fit its field (or names no field): nothing was written."""


class NotATable(Error):
    """The file is no xBase table."""


class NotAnIndex(Error):
    """The file is no NTX index."""


class CannotOpen(Error, OSError):
    """The file could not be opened or created."""


class ReadOnly(Error):
    """A write to a table opened for reading (or one the engine only reads)."""


_CLASSES = {
    610: LockBusy,
    690: BadValue, 936: BadValue, 944: BadValue, 956: BadValue, 1307: BadValue, 2004: BadValue,
    1448: NotATable,
    1442: NotAnIndex,
    600: CannotOpen, 605: CannotOpen, 620: CannotOpen,
}

_TEXT_BYTES = 256


def error_of(number, text):
    return _CLASSES.get(number, Error)(number, text)


def take_error():
    """The error the engine recorded since it was last asked, as an exception; None if none."""
    buffer = ffi.new("char[]", _TEXT_BYTES)
    if not lib.KDERRSTRING(buffer):
        return None
    message = ffi.string(buffer).decode("latin-1")
    number, _, text = message.partition(" ")
    return error_of(int(number) if number.isdigit() else 0, text)


def check(result=None):
    """Raises what the engine recorded; else passes `result` back."""
    error = take_error()
    if error is not None:
        raise error
    return result

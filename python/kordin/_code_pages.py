"""Code pages: the names people give them ("cp866", "windows-1251", "UTF-8" ...), the .cpg
file beside a table, and text encoded for a table through the engine's own tables."""

import os

from ._library import ffi, lib

UTF8 = 65001
WINDOWS_1252 = 1252

KNOWN = {437, 620, 737, 850, 852, 857, 860, 861, 863, 865, 866, 874, 1250, 1251, 1252, 1253, 1254,
         1255, 1256, 1257, 1258, 10000, 10006, 10007, 10029, 28591, 28592, 28595, 28597, 28605, UTF8}

_NAMES = {"latin1": 28591, "iso88591": 28591, "88591": 28591, "iso88592": 28592, "88592": 28592,
          "iso88595": 28595, "88595": 28595, "iso88597": 28597, "88597": 28597, "iso885915": 28605,
          "885915": 28605, "latin9": 28605, "macroman": 10000, "mazovia": 620, "utf8": UTF8}
_PREFIXES = ("", "cp", "ibm", "windows", "win", "ansi", "oem", "dos", "codepage")


def by_name(name):
    """The code page number a name stands for, or None."""
    text = "".join(c for c in name.strip().lower() if c not in " -_")
    if text in _NAMES:
        return _NAMES[text]
    for prefix in _PREFIXES:
        digits = text[len(prefix):]
        if text.startswith(prefix) and digits.isdigit() and len(digits) <= 5 and int(digits) in KNOWN:
            return int(digits)
    return None


def from_cpg(table_path):
    """The code page the .cpg file beside the table names, or None."""
    stem, _ = os.path.splitext(table_path)
    folder = os.path.dirname(stem) or "."
    wanted = os.path.basename(stem).lower() + ".cpg"
    try:
        names = [n for n in os.listdir(folder) if n.lower() == wanted]
    except OSError:
        return None
    for found in names:
        try:
            with open(os.path.join(folder, found), encoding="latin-1") as cpg:
                return by_name(cpg.readline())
        except OSError:
            return None
    return None


def _convert(call, page, data, most):
    out = ffi.new("char[]", max(1, most))
    length = call(page, data, len(data), out, most)
    return ffi.buffer(out, max(0, length))[:]


def decode(stored, page):
    """Table bytes as text: UTF-8, a single-byte code page, or for a table that names none
    UTF-8 where it is valid, else Windows-1252."""
    if page == UTF8:
        return stored.decode("utf-8", "replace")
    if not page:
        try:
            return stored.decode("utf-8")
        except UnicodeDecodeError:
            page = WINDOWS_1252
    return _convert(lib.CodePageToUtf8, page, stored, 3 * len(stored)).decode("utf-8", "replace")


def encode(text, page):
    """The text in the code page (0: the table names none, written as Windows-1252); None when
    a character of it is not in the code page."""
    utf8 = text.encode("utf-8")
    if page == UTF8:
        return utf8
    page = page or WINDOWS_1252
    stored = _convert(lib.Utf8ToCodePage, page, utf8, len(utf8))
    back = _convert(lib.CodePageToUtf8, page, stored, 3 * len(stored))
    return stored if back == utf8 else None

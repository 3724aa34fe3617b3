"""Typed values checked and laid out for a write, with the rules of the kordin tool's `set`:
a date is an ISO date or CCYYMMDD and a real calendar date, a number fits the field's width and
decimals, a logical is true/false/yes/no/t/f/y/n, a text fits the field in its code page.
A value that breaks a rule raises BadValue and nothing is written."""

import datetime
import decimal
import re

from . import _code_pages
from ._errors import BadValue

_NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)")
_ISO_DATE = re.compile(r"(\d{4})-(\d{2})-(\d{2})")
_PLAIN_DATE = re.compile(r"(\d{4})(\d{2})(\d{2})")
_TRUE = {"true", "yes", "t", "y"}
_FALSE = {"false", "no", "f", "n"}
_FIRST_YEAR = 1000  # the engine reads earlier years as a blank date

MISMATCH = (690, "Field replace type mismatch")
_LONGEST_MEMO = 32767  # the engine's memo replacement takes no more


def _bad(field, value, why, error=MISMATCH):
    number, text = error
    return BadValue(number, f"{text}: {field.name}: {value!r} {why}")


def _text(field, value, page):
    if not isinstance(value, str):
        raise _bad(field, value, "is no text")
    stored = _code_pages.encode(value, page)
    if stored is None:
        raise _bad(field, value, f"has characters code page {page or 1252} lacks")
    if len(stored) > field.length:
        raise _bad(field, value, f"is longer than {field.length} bytes")
    return stored.ljust(field.length, b" ")


def _number(field, value):
    if isinstance(value, bool):
        raise _bad(field, value, "is no number")
    if isinstance(value, float):
        if value != value or value in (float("inf"), float("-inf")):
            raise _bad(field, value, "is no number")
        value = repr(value)
    if isinstance(value, str):
        if not _NUMBER.fullmatch(value.strip()):
            raise _bad(field, value, "is no number")
        number = decimal.Decimal(value.strip())
    elif isinstance(value, (int, decimal.Decimal)):
        number = decimal.Decimal(value)
    else:
        raise _bad(field, value, "is no number")
    step = decimal.Decimal(1).scaleb(-field.decimals)
    with decimal.localcontext() as context:
        context.prec = 60
        rounded = number.quantize(step)
        if rounded != number:
            raise _bad(field, value, f"has more than {field.decimals} decimals", (2004, "Too many decimals"))
    text = f"{rounded:.{field.decimals}f}"
    if len(text) > field.length:
        raise _bad(field, value, f"does not fit N({field.length},{field.decimals})")
    return text.rjust(field.length).encode("ascii")


def _date(field, value):
    if isinstance(value, datetime.datetime):
        if value.time() != datetime.time():
            raise _bad(field, value, "has a time of day", (936, "Invalid date"))
        value = value.date()
    if isinstance(value, str):
        text = value.strip()
        if not text:
            return b" " * 8
        match = _ISO_DATE.fullmatch(text) or _PLAIN_DATE.fullmatch(text)
        try:
            value = datetime.date(*(int(part) for part in match.groups())) if match else None
        except ValueError:
            value = None
        if value is None:
            raise _bad(field, text, "is no date (CCYY-MM-DD or CCYYMMDD)", (936, "Invalid date"))
    if not isinstance(value, datetime.date):
        raise _bad(field, value, "is no date", (936, "Invalid date"))
    if value.year < _FIRST_YEAR:
        raise _bad(field, value, f"is before the year {_FIRST_YEAR}", (936, "Invalid date"))
    return value.strftime("%Y%m%d").encode("ascii")


def _logical(field, value):
    if isinstance(value, str):
        word = value.strip().lower()
        if word in _TRUE:
            return b"T"
        if word in _FALSE:
            return b"F"
    elif isinstance(value, bool):
        return b"T" if value else b"F"
    raise _bad(field, value, "is no logical (true/false/yes/no/t/f/y/n)")


def stored_bytes(field, value, page):
    """The field's bytes for `value` (None: blank), or for a memo the text's bytes (None: no
    memo)."""
    if field.type == "M":
        if value is None:
            return None
        if not isinstance(value, str):
            raise _bad(field, value, "is no text")
        stored = _code_pages.encode(value, page)
        if stored is None:
            raise _bad(field, value, f"has characters code page {page or 1252} lacks")
        if b"\0" in stored:
            raise _bad(field, value, "holds a NUL character")
        if len(stored) > _LONGEST_MEMO:
            raise _bad(field, value[:20] + "...", f"is longer than {_LONGEST_MEMO} bytes", (1307, "Memo max length (32767) exceeded"))
        return stored
    if value is None:
        return b" " * field.length
    if field.type == "C":
        return _text(field, value, page)
    if field.type in "NF":
        return _number(field, value)
    if field.type == "D":
        return _date(field, value)
    if field.type == "L":
        return _logical(field, value)
    raise _bad(field, value, f"is for a field of type {field.type}, which is not written")

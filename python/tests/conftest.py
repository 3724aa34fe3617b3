"""Fixtures: the peer's tables copied into a folder of the test's own, tables written byte by
byte in any code page or as Visual FoxPro writes them, and the kordin tool of the same build
(a second process over the C library)."""

import datetime
import os
import pathlib
import shutil
import struct
import tempfile

import pytest

import kordin

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
PEER = REPOSITORY / "tests" / "fixtures" / "peer"


@pytest.fixture
def folder():
    """A folder of the test's own with a short path: the engine takes index names (folder
    included) of up to 63 characters, and pytest's tmp_path is longer than that."""
    path = pathlib.Path(tempfile.mkdtemp(prefix="kpy"))
    yield path
    shutil.rmtree(path, ignore_errors=True)


@pytest.fixture
def peer(folder):
    """The peer's table, memo file and indexes, copied: the folder."""
    for item in PEER.iterdir():
        if item.suffix.lower() in (".dbf", ".dbt", ".ntx"):
            shutil.copy(item, folder / item.name)
    return folder


def _tool_path():
    named = os.environ.get("KORDIN_TOOL")
    if named:
        return pathlib.Path(named)
    try:
        from kordin import _location
    except ImportError:
        return None
    return pathlib.Path(_location.LIBRARY).parent / "kordin"


@pytest.fixture
def tool():
    """The kordin tool's path (KORDIN_TOOL, or the one built beside the library)."""
    path = _tool_path()
    if path is None or not path.is_file():
        pytest.skip("the kordin tool is not at hand (set KORDIN_TOOL, or import kordin from a build)")
    return str(path)


def write_dbf(path, fields, records, version=0x03, driver=0, flags=None):
    """A table as another xBase program writes it. fields: (name, type, length, decimals), the
    name text (ASCII) or bytes as stored;
    records: tuples of bytes (each padded with blanks to its length), a leading "*" element
    marking a record deleted. flags: {field index: descriptor flags byte}."""
    flags = flags or {}
    length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    today = datetime.date(2026, 12, 22)
    out = bytearray(struct.pack("<BBBBIHH", version, today.year - 1900, today.month, today.day, len(records),
                                header_length, length))
    out += bytes(17) + bytes([driver]) + bytes(2)
    offset = 1
    for i, (name, kind, size, decimals) in enumerate(fields):
        descriptor = bytearray(32)
        raw = name if isinstance(name, bytes) else name.encode("ascii")
        descriptor[:len(raw)] = raw
        descriptor[11] = ord(kind)
        struct.pack_into("<I", descriptor, 12, offset)
        descriptor[16], descriptor[17], descriptor[18] = size, decimals, flags.get(i, 0)
        out += descriptor
        offset += size
    out += b"\r"
    for record in records:
        deleted = record[:1] == ("*",)
        values = record[1:] if deleted else record
        out += b"*" if deleted else b" "
        for (name, kind, size, decimals), value in zip(fields, values):
            out += value[:size].ljust(size, b" ")
    out += b"\x1a"
    pathlib.Path(path).write_bytes(bytes(out))


def write_fpt(path, block_size, memos):
    """An FPT memo file: memos {block: (type, bytes)} (type 1 text, 0 picture)."""
    end = max([b + 1 + (8 + len(m[1])) // block_size for b, m in memos.items()] + [512 // block_size])
    data = bytearray(max(512, end * block_size))
    struct.pack_into(">I", data, 0, end)
    struct.pack_into(">H", data, 6, block_size)
    for block, (kind, contents) in memos.items():
        at = block * block_size
        data[at:at + 8 + len(contents)] = struct.pack(">II", kind, len(contents)) + contents
    pathlib.Path(path).write_bytes(bytes(data))


@pytest.fixture(autouse=True)
def _short_lock_retry():
    previous = kordin.set_lock_retry(1)
    yield
    kordin.set_lock_retry(previous)

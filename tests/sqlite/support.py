"""What the tests of the SQLite module and of kordin export share: the built files, a folder
with copies of the peer's table and indexes, the module loaded into Python's sqlite3, the
table as dbfread reads it, and the engine's C interface through ctypes."""

import ctypes
import datetime
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

import dbfread

MODULE = os.environ["KORDIN_SQLITE_MODULE"]
LIBRARY = os.environ["KORDIN_LIBRARY"]
TOOL = os.environ["KORDIN_TOOL"]
PEER = os.environ["KORDIN_PEER"]


class PeerFolder:
    """A temporary folder holding copies of the peer's cust.dbf, cust.dbt and indexes."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="kordin-sqlite-")
        for name in os.listdir(PEER):
            if name.startswith("cust") and name.split(".")[-1] in ("dbf", "dbt", "ntx"):
                shutil.copy(os.path.join(PEER, name), self.path)

    def file(self, name):
        return os.path.join(self.path, name)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def connect(database=":memory:"):
    connection = sqlite3.connect(database)
    connection.enable_load_extension(True)
    connection.load_extension(MODULE)
    connection.enable_load_extension(False)
    return connection


def dbfread_records(path, deleted=False):
    """recno -> dict of field values, as dbfread reads them (deleted ones too when asked)."""
    table = dbfread.DBF(path, load=True)
    records = {}
    live = iter(table.records)
    dead = iter(table.deleted)
    # dbfread keeps the two lists apart; the record numbers come from the file's flags.
    with open(path, "rb") as stream:
        header = stream.read(32)
        count = int.from_bytes(header[4:8], "little")
        header_length = int.from_bytes(header[8:10], "little")
        record_length = int.from_bytes(header[10:12], "little")
        for recno in range(1, count + 1):
            stream.seek(header_length + (recno - 1) * record_length)
            flag = stream.read(1)
            if flag == b"*":
                record = next(dead)
                if deleted:
                    records[recno] = dict(record)
            else:
                records[recno] = dict(next(live))
    return records


def sql_form(value):
    """A dbfread value as the module gives it."""
    if isinstance(value, bool):
        return int(value)
    if isinstance(value, datetime.date):
        return value.isoformat()
    return value


def tool(*arguments):
    return subprocess.run([TOOL, *arguments], capture_output=True, text=True)


# Another process that writes every record of cust.dbf over and over for a while, each as one
# write: NAME as QTY copies of one letter (A for 1 ... T for 20).
REWRITER = """
import ctypes, sys, time
lib = ctypes.CDLL(sys.argv[1])
lib.KDSETERRORMETHOD(1); lib.KDSETLOCKS(0)
assert lib.KDUSEDBF(sys.argv[2].encode())
print('open', flush=True)
end, k = time.time() + float(sys.argv[3]), 0
while time.time() < end:
    k = k % 20 + 1
    for n in range(1, 201):
        lib.KDGO(n); lib.KDLOCKRECORD()
        lib.KDREPLSTRING(b'NAME', (chr(64 + k) * k).encode())
        lib.KDREPLDOUBLE(b'QTY', ctypes.byref(ctypes.c_double(k)))
        lib.KDWRITE(); lib.KDUNLOCK()
"""


def start_rewriter(table, seconds):
    writer = subprocess.Popen([sys.executable, "-c", REWRITER, LIBRARY, table, str(seconds)],
                              stdout=subprocess.PIPE, text=True)
    assert writer.stdout.readline().strip() == "open"
    return writer


def whole(name, qty, peer):
    """A row that is one write or the other: the rewriter's, or the peer's own record."""
    if name and name == name[0] * len(name) and "A" <= name[0] <= "T" and qty == len(name):
        return True
    return (name, qty) == (peer["NAME"], peer["QTY"])


class Engine:
    """The engine's C interface, as a C host calls it."""

    def __init__(self):
        self.lib = ctypes.CDLL(LIBRARY)
        self.lib.KDFIELD.restype = ctypes.c_char_p
        self.lib.KDSETSTRING(1)
        self.lib.KDSETERRORMETHOD(1)

    def field(self, table, recno, name):
        area = self.lib.KDUSEDBFRO(table.encode())
        assert area, "the table did not open"
        try:
            self.lib.KDGO(recno)
            return self.lib.KDFIELD(name.encode()).decode("latin-1")
        finally:
            self.lib.KDCLOSE()

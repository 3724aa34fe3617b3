"""Writing: appends, updates and deletions through the engine, seen by dbfread and by a second
program over the C library, with the indexes kept current; values checked before anything is
written; a record another program holds locked refuses a write and still reads."""

import datetime
import subprocess
import sys
import time

import dbfread
import pytest

import kordin

HERE = __import__("pathlib").Path(__file__).parent


def test_append_and_update_seen_by_dbfread_and_the_tool(peer, tool):
    path, ntx = peer / "cust.dbf", peer / "custname.ntx"
    with kordin.open(path, mode="w", index=[ntx, peer / "custqty.ntx"]) as table:
        new = table.append({"NAME": "ZEBEDEE", "CITY": "Ürümqi", "BALANCE": 12.5, "QTY": -42,
                            "BORN": "2001-02-03", "ACTIVE": "yes", "NOTES": "a memo\r\nof two lines"})
        assert new.recno == 201 and len(table) == 201
        assert dict(new) == {"NAME": "ZEBEDEE", "CITY": "Ürümqi", "BALANCE": 12.5, "QTY": -42,
                             "BORN": datetime.date(2001, 2, 3), "ACTIVE": True, "NOTES": "a memo\r\nof two lines"}
        record = table[39]
        record.update(NAME="SMYTHE", BORN=None, ACTIVE=False, BALANCE="-0.50")
        assert record["NAME"] == "SMYTHE" and record["BORN"] is None and record["BALANCE"] == -0.5
        table.delete(40)
        assert table.seek("ZEBEDEE").recno == 201
        assert table.seek("SMYTHE").recno == 39
        assert table.seek("SMITH").recno != 39
    theirs = list(dbfread.DBF(str(path), encoding="cp1252"))
    assert theirs[-1]["NAME"] == "ZEBEDEE" and theirs[-1]["QTY"] == -42
    assert theirs[-1]["NOTES"] == "a memo\r\nof two lines"
    assert [r for r in theirs if r["NAME"] == "SMYTHE"][0]["BORN"] is None
    assert len(theirs) == 201 - 6  # five deleted before, record 40 now
    assert len(dbfread.DBF(str(path)).deleted) == 6

    def get(recno, field):
        return subprocess.run([tool, "get", str(path), str(recno), field], capture_output=True, text=True,
                              check=True).stdout.strip()

    assert get(201, "NAME") == "ZEBEDEE"
    assert get(201, "BORN") == "2001-02-03"
    assert get(39, "NAME") == "SMYTHE"
    for index in ("custname.ntx", "custqty.ntx"):
        check = subprocess.run([tool, "check", str(path), str(peer / index)], capture_output=True, text=True)
        assert check.returncode == 0, check.stdout + check.stderr


# (field, value, error number): each refused, the file left as it was.
BAD_VALUES = [
    ("BORN", "2023-02-29", 936), ("BORN", "20231301", 936), ("BORN", "3/4/2020", 936),
    ("BORN", datetime.datetime(2020, 1, 1, 12, 30), 936), ("BORN", 20200101, 936),
    ("QTY", 123456, 690), ("QTY", 1.5, 2004), ("QTY", "12a", 690), ("QTY", True, 690),
    ("BALANCE", 12345678.9, 690), ("BALANCE", "0.125", 2004), ("BALANCE", float("nan"), 690),
    ("ACTIVE", "maybe", 690), ("ACTIVE", 1, 690),
    ("NAME", "x" * 21, 690), ("NAME", "名前", 690), ("NAME", 5, 690),
    ("NOTES", "x" * 32768, 1307), ("NOTES", "a\0b", 690),
    ("NOSUCH", "x", 944),
]


def undated(path):
    """A table's bytes without the date of its last change, which a close for writing stamps."""
    data = path.read_bytes()
    return data[:1] + data[4:]


@pytest.mark.parametrize("field,value,number", BAD_VALUES, ids=lambda v: repr(v)[:24])
def test_bad_values_are_refused_before_anything_is_written(peer, field, value, number):
    path = peer / "cust.dbf"
    before = undated(path), (peer / "cust.dbt").read_bytes()
    with kordin.open(path, mode="w") as table:
        with pytest.raises(kordin.BadValue) as raised:
            table.append({"NAME": "NEW", field: value})
        assert raised.value.number == number
        with pytest.raises(kordin.BadValue):
            table[1].update({field: value})
    assert (undated(path), (peer / "cust.dbt").read_bytes()) == before


def test_good_values_in_each_form(peer):
    with kordin.open(peer / "cust.dbf", mode="w") as table:
        record = table[1]
        for value, expected in [("20240229", datetime.date(2024, 2, 29)), ("1999-12-31", datetime.date(1999, 12, 31)),
                                (datetime.date(1900, 1, 1), datetime.date(1900, 1, 1)), ("", None)]:
            record.update(BORN=value)
            assert record["BORN"] == expected
        for word, truth in [("T", True), ("n", False), ("Yes", True), ("false", False), (None, None)]:
            record.update(ACTIVE=word)
            assert record["ACTIVE"] is truth
        for value in (99999, -9999, "  7 ", 0):
            record.update(QTY=value)
            assert record["QTY"] == int(str(value).strip())
        record.update(BALANCE=9999999.99)
        assert record["BALANCE"] == 9999999.99
        record.update(NOTES=None)
        assert record["NOTES"] is None


def test_read_only_table_refuses_writes(peer):
    with kordin.open(peer / "cust.dbf") as table:
        with pytest.raises(kordin.ReadOnly):
            table[1].update(NAME="X")
        with pytest.raises(kordin.ReadOnly):
            table.delete(1)


def test_a_record_locked_elsewhere_refuses_a_write_and_still_reads(peer):
    path = peer / "cust.dbf"
    holder = subprocess.Popen([sys.executable, str(HERE / "lock_holder.py"), str(path), "5"],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        assert holder.stdout.readline().strip() == "locked"
        with kordin.open(path, mode="w", index=peer / "custname.ntx") as table:
            record = table[5]
            started = time.monotonic()
            with pytest.raises(kordin.LockBusy) as raised:
                record.update(NAME="BLOCKED")
            waited = time.monotonic() - started
            assert raised.value.number == 610
            assert 0.9 <= waited < 5, "refused after the retry time (1 s)"
            assert table[5]["NAME"] == record["NAME"] != "BLOCKED"
            assert len(table.to_pandas()) == 200
            assert table[6].update(NAME="FREE") is None and table[6]["NAME"] == "FREE"
    finally:
        holder.stdin.close()
        holder.wait(timeout=10)
    with kordin.open(path, mode="w") as table:
        table[5].update(NAME="NOW FREE")
        assert table[5]["NAME"] == "NOW FREE"

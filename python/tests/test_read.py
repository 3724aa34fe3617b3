"""Reading: records and frames equal to dbfread's, on the peer's table and on tables of our own
in several code pages, with blank dates and Visual FoxPro's memos and types."""

import datetime
import decimal
import math
import struct

import dbfread
import pandas
import pytest

import kordin
from conftest import PEER, write_dbf, write_fpt


def dbfread_records(path, **options):
    return [dict(r) for r in dbfread.DBF(str(path), load=False, **options)]


def same(ours, theirs):
    if isinstance(theirs, float) or isinstance(ours, float):
        return ours is not None and theirs is not None and math.isclose(ours, theirs, rel_tol=0, abs_tol=1e-9)
    return ours == theirs


def assert_same_records(table, theirs):
    ours = [dict(r) for r in table if not r.deleted]
    assert len(ours) == len(theirs)
    for mine, other in zip(ours, theirs):
        assert mine.keys() == other.keys()
        for name in mine:
            assert same(mine[name], other[name]), (name, mine[name], other[name])


def frame_value(value):
    """A frame's cell as dbfread gives it: None for NaT, NaN and NA."""
    if value is None or value is pandas.NaT or value is pandas.NA:
        return None
    if isinstance(value, float) and math.isnan(value):
        return None
    if isinstance(value, pandas.Timestamp):
        return value.date() if value == value.normalize() else value.to_pydatetime()
    return value


def assert_same_frame(frame, theirs):
    live = frame[~frame["deleted"]].drop(columns=["recno", "deleted"]).reset_index(drop=True)
    expected = pandas.DataFrame(theirs)
    assert list(live.columns) == list(expected.columns)
    assert len(live) == len(expected)
    for name in live.columns:
        for mine, other in zip(live[name], expected[name]):
            other = None if other is None or (isinstance(other, float) and math.isnan(other)) else other
            if isinstance(other, pandas.Timestamp):
                other = other.date()
            assert same(frame_value(mine), other), (name, mine, other)


def test_peer_table_equals_dbfread(peer):
    path = peer / "cust.dbf"
    theirs = dbfread_records(path)
    with kordin.open(path) as table:
        assert len(table) == 200
        assert [f.name for f in table.fields] == ["NAME", "CITY", "BALANCE", "QTY", "BORN", "ACTIVE", "NOTES"]
        assert_same_records(table, theirs)
        frame = table.to_pandas()
        assert_same_frame(frame, theirs)
        deleted = [r.recno for r in table if r.deleted]
    assert deleted == [3, 50, 77, 150, 199]
    assert str(frame["BORN"].dtype) == "datetime64[ns]"
    assert str(frame["QTY"].dtype) == "Int64"
    assert str(frame["BALANCE"].dtype) == "float64"
    assert str(frame["ACTIVE"].dtype) == "boolean"
    assert frame["BORN"].isna().sum() == 20  # every tenth record's date is blank
    assert list(frame["recno"]) == list(range(1, 201))


def test_peer_memos_and_records_by_number(peer):
    memos = {}
    for line in (PEER / "cust.memo.txt").read_text(encoding="latin-1").splitlines()[1:]:
        recno, length, text = line.split("|", 2)
        memos[int(recno)] = text.encode("latin-1").decode("unicode_escape") if int(length) else None
    with kordin.open(peer / "cust.dbf") as table:
        for recno in (1, 7, 8, 9, 16, 18, 19, 33, 200):
            record = table[recno]
            assert record.recno == recno
            assert record["NOTES"] == memos[recno], recno
        assert table[42]["BORN"] == datetime.date(2000, 2, 29)
        assert table[40]["BORN"] is None
        with pytest.raises(IndexError):
            table[201]


def test_order_of_each_index_as_the_peer_dumps_it(peer):
    for index in ("custname", "custcity", "custborn", "custqty"):
        expected = [int(line.split("|")[1]) for line in (PEER / f"{index}.order.txt").read_text().splitlines()
                    if not line.startswith("#")]
        with kordin.open(peer / "cust.dbf", index=peer / f"{index}.ntx") as table:
            assert [r.recno for r in table] == expected, index
            assert list(table.to_pandas(columns=["NAME"])["recno"]) == expected, index
            chunks = list(table.to_pandas(columns=["qty"], chunksize=64))
            assert [len(c) for c in chunks] == [64, 64, 64, 8]
            assert list(pandas.concat(chunks)["recno"]) == expected


# (language-driver byte, dbfread's codec, text): the driver names the code page.
CODE_PAGES = [
    (0x26, "cp866", "Привет, мир"),
    (0xC9, "cp1251", "Съешь ещё этих булок"),
    (0x01, "cp437", "Größe ½ ░▒▓"),
    (0x02, "cp850", "Ça coûte 5 €"[:-1] + "Ø"),
    (0x03, "cp1252", "Café “quoted” €"),
    (0x64, "cp852", "Zażółć gęślą"),
    (0xC8, "cp1250", "Příliš žluťoučký"),
]


@pytest.mark.parametrize("driver,codec,text", CODE_PAGES)
def test_code_pages_equal_dbfread(tmp_path, driver, codec, text):
    path = tmp_path / "words.dbf"
    write_dbf(path, [("WORD", "C", 30, 0), ("N", "N", 4, 0)],
              [(text.encode(codec), b"   1"), (b"", b"   2"), ("*", text[:3].encode(codec), b"   3")], driver=driver)
    theirs = dbfread_records(path, encoding=codec)
    assert theirs[0]["WORD"] == text
    with kordin.open(path) as table:
        assert_same_records(table, theirs)
        assert_same_frame(table.to_pandas(), theirs)


def test_encoding_argument_and_cpg_file(tmp_path):
    path = tmp_path / "cyr.dbf"
    write_dbf(path, [("WORD", "C", 10, 0)], [("Мир".encode("cp1251"),)])  # names no code page
    with kordin.open(path, encoding="windows-1251") as table:
        assert table[1]["WORD"] == "Мир"
    (tmp_path / "CYR.CPG").write_text("1251\n")
    with kordin.open(path) as table:
        assert table[1]["WORD"] == "Мир"
    with pytest.raises(LookupError):
        kordin.open(path, encoding="klingon")


def test_values_dbfread_reads_the_same_way(tmp_path):
    path = tmp_path / "odd.dbf"
    fields = [("D", "D", 8, 0), ("L", "L", 1, 0), ("N", "N", 8, 2), ("I", "N", 6, 0), ("F", "F", 10, 3)]
    write_dbf(path, fields, [
        (b"        ", b"?", b"        ", b"      ", b"          "),
        (b"00000000", b" ", b"   -0.50", b"    -7", b"     1.125"),
        (b"19000101", b"y", b"  123.00", b"999999", b"    -0.001"),
        (b"20991231", b"n", b"     .25", b"     0", b"      12.5"),
    ])
    theirs = dbfread_records(path)
    with kordin.open(path) as table:
        assert_same_records(table, theirs)
        assert_same_frame(table.to_pandas(), theirs)
        overflow = list(table)[0]
    assert overflow["D"] is None and overflow["L"] is None and overflow["N"] is None


def test_overflow_stars_are_null_and_damage_is_null_with_a_warning(folder):
    path = folder / "stars.dbf"
    write_dbf(path, [("N", "N", 5, 1), ("Q", "N", 3, 0), ("D", "D", 8, 0)],
              [(b"*****", b"***", b"20240101"), (b" 1.5", b"  2", b"2024AB01")])
    with kordin.open(path) as table:
        with pytest.warns(RuntimeWarning, match="1 field value"):
            assert [dict(r) for r in table] == [{"N": None, "Q": None, "D": datetime.date(2024, 1, 1)},
                                                {"N": 1.5, "Q": 2, "D": None}]
        with pytest.warns(RuntimeWarning):
            frame = table.to_pandas()
    assert frame["N"].isna().tolist() == [True, False] and frame["D"].isna().tolist() == [False, True]


def test_visual_foxpro_memos_and_types_equal_dbfread(tmp_path):
    path = tmp_path / "fox.dbf"
    fields = [("NAME", "C", 10, 0), ("NOTES", "M", 4, 0), ("COUNT", "I", 4, 0), ("PRICE", "Y", 8, 4),
              ("RATIO", "B", 8, 0), ("SEEN", "T", 8, 0), ("BORN", "D", 8, 0)]
    seen = struct.pack("<II", 2451545, 3723000)  # 2000-01-01 01:02:03
    write_dbf(path, fields, [
        (b"first", struct.pack("<I", 8), struct.pack("<i", -7), struct.pack("<q", 123456),
         struct.pack("<d", 2.5), seen, b"20240229"),
        (b"second", struct.pack("<I", 0), struct.pack("<i", 9), struct.pack("<q", -5),
         struct.pack("<d", -0.125), bytes(8), b"        "),
        (b"third", struct.pack("<I", 10), struct.pack("<i", 0), struct.pack("<q", 0),
         struct.pack("<d", 0), seen, b"19991231"),
    ], version=0x30, driver=0x03)
    write_fpt(tmp_path / "fox.fpt", 64, {8: (1, "Grüße\r\nzweite Zeile".encode("cp1252")),
                                         10: (1, b"x" * 700)})
    theirs = dbfread_records(path)
    with kordin.open(path) as table:
        records = [dict(r) for r in table]
        frame = table.to_pandas()
        with pytest.raises(kordin.ReadOnly):
            table.append({"NAME": "no"})
    assert records[0]["PRICE"] == decimal.Decimal("12.3456")
    assert records[0]["SEEN"] == datetime.datetime(2000, 1, 1, 1, 2, 3)
    for mine, other in zip(records, theirs):
        for name in mine:
            assert same(mine[name], other[name]), (name, mine[name], other[name])
    assert frame["NOTES"].tolist() == [theirs[0]["NOTES"], None, "x" * 700]
    assert frame["COUNT"].tolist() == [-7, 9, 0]
    assert frame["SEEN"].isna().tolist() == [False, True, False]
    with pytest.raises(kordin.ReadOnly) as raised:
        kordin.open(path, mode="w")
    assert raised.value.number == 680


def test_field_names_as_the_header_stores_them(folder):
    path = folder / "names.dbf"
    write_dbf(path, [("Point_ID", "N", 4, 0), ("ГОРОД".encode("cp866"), "C", 10, 0)], [(b"   7", "Мир".encode("cp866"))], driver=0x26)
    with kordin.open(path, mode="w") as table:
        assert [f.name for f in table.fields] == ["Point_ID", "ГОРОД"]
        assert dict(table[1]) == {"Point_ID": 7, "ГОРОД": "Мир"}
        table[1].update({"point_id": 8, "ГОРОД": "Дом"})
        assert list(table.to_pandas().columns[:2]) == ["Point_ID", "ГОРОД"]
    assert dbfread_records(path) == [{"Point_ID": 8, "ГОРОД": "Дом"}]


def test_not_a_table(tmp_path):
    path = tmp_path / "junk.dbf"
    path.write_bytes(b"this is no table at all, just some text" * 4)
    with pytest.raises(kordin.Error) as raised:
        kordin.open(path)
    assert raised.value.number != 0 and raised.value.text
    with pytest.raises(kordin.CannotOpen) as raised:
        kordin.open(tmp_path / "missing.dbf")
    assert raised.value.number == 620


def test_a_memo_that_cannot_be_read_is_none_with_a_warning(folder):
    path = folder / "pic.dbf"
    write_dbf(path, [("NOTES", "M", 4, 0)], [(struct.pack("<I", 8),), (struct.pack("<I", 9),)], version=0x30)
    write_fpt(folder / "pic.fpt", 64, {8: (0, b"BM picture bytes"), 9: (1, b"text")})
    with kordin.open(path) as table:
        with pytest.warns(RuntimeWarning, match="1 memo"):
            values = [r["NOTES"] for r in table]
        assert values == [None, "text"]
        assert len(table) == 2  # the memo's error does not surface in a later call


def test_tables_read_from_threads_at_once(peer):
    import threading

    with kordin.open(peer / "cust.dbf") as natural, \
            kordin.open(peer / "cust.dbf", index=peer / "custname.ntx") as ordered:
        expected = {id(t): [dict(r) for r in t] for t in (natural, ordered)}
        failures = []

        def read(table):
            for _ in range(5):
                if [dict(r) for r in table] != expected[id(table)] or len(table.to_pandas(chunksize=None)) != 200:
                    failures.append(table)

        readers = [threading.Thread(target=read, args=(t,)) for t in (natural, ordered) * 2]
        for reader in readers:
            reader.start()
        for reader in readers:
            reader.join()
    assert failures == []

"""Seeks agree with what the peer program found in its own indexes (its dumps beside them)."""

import datetime

import pytest

import kordin
from conftest import PEER


def peer_seeks(index):
    """(soft, key, found, recno, eof) from the dump; keys in quotes are text, D:yyyymmdd dates,
    the rest numbers."""
    for line in (PEER / f"{index}.seek.txt").read_text(encoding="latin-1").splitlines():
        if line.startswith("#") or not line:
            continue
        soft, key, found, recno, eof, _ = line.split("|")
        if key.startswith('"'):
            key = key[1:-1]
        elif key.startswith("D:"):
            key = datetime.datetime.strptime(key[2:], "%Y%m%d").date()
        else:
            key = float(key) if "." in key else int(key)
        yield soft == "ON", key, found == "T", int(recno), eof == "T"


@pytest.mark.parametrize("index", ["custname", "custcity", "custborn", "custqty"])
def test_seeks_agree_with_the_peer(peer, index):
    with kordin.open(peer / "cust.dbf", index=peer / f"{index}.ntx") as table:
        for soft, key, found, recno, eof in peer_seeks(index):
            record = table.seek(key, soft=soft)
            assert table.found == found, (soft, key)
            if eof or not (found or soft):
                assert record is None, (soft, key)
            else:
                assert record is not None and record.recno == recno, (soft, key, record)
                assert dict(record) == dict(table[recno])


def test_seek_needs_an_index(peer):
    with kordin.open(peer / "cust.dbf") as table:
        with pytest.raises(kordin.Error) as raised:
            table.seek("SMITH")
    assert raised.value.number == 980

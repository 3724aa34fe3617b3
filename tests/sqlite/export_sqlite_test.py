"""kordin export --to sqlite: the copy read back with Python's sqlite3 holds every value dbfread
reads, typed; its text is UTF-8 from the table's code page; an index key becomes an SQL index;
a value that cannot be typed is reported with its record and field."""

import os
import sqlite3
import unittest

import support

COLUMNS = ["NAME", "CITY", "BALANCE", "QTY", "BORN", "ACTIVE", "NOTES"]
HEADER_LENGTH, RECORD_LENGTH = 258, 70
OFFSETS = {"NAME": 1, "QTY": 46, "BORN": 51, "ACTIVE": 59}


class ExportSqliteTest(unittest.TestCase):
    def setUp(self):
        self.folder = support.PeerFolder()
        self.table = self.folder.file("cust.dbf")
        self.out = self.folder.file("out.db")

    def tearDown(self):
        self.folder.remove()

    def export(self, *options):
        return support.tool("export", self.table, "--to", "sqlite:" + self.out, *options)

    def patch(self, recno, field, data):
        with open(self.table, "r+b") as stream:
            stream.seek(HEADER_LENGTH + (recno - 1) * RECORD_LENGTH + OFFSETS[field])
            stream.write(data)

    def test_every_value_and_the_schema(self):
        done = self.export("--index", self.folder.file("custcity.ntx"))
        self.assertEqual(done.returncode, 0, done.stderr)
        db = sqlite3.connect(self.out)
        expected = support.dbfread_records(self.table)
        got = db.execute("SELECT %s FROM cust" % ", ".join(COLUMNS)).fetchall()
        self.assertEqual(got, [tuple(support.sql_form(r[c]) for c in COLUMNS) for r in expected.values()])
        types = {row[1]: row[2] for row in db.execute("PRAGMA table_info(cust)")}
        self.assertEqual(types, {"NAME": "TEXT", "CITY": "TEXT", "BALANCE": "NUMERIC(10,2)", "QTY": "NUMERIC(5,0)",
                                 "BORN": "DATE", "ACTIVE": "BOOLEAN", "NOTES": "TEXT"})
        self.assertEqual(db.execute("SELECT typeof(BALANCE), typeof(QTY) FROM cust LIMIT 1").fetchone(),
                         ("real", "integer"))
        self.assertEqual(db.execute("SELECT sql FROM sqlite_master WHERE type = 'index'").fetchone()[0],
                         'CREATE INDEX "cust_custcity" ON "cust" ("CITY" COLLATE NOCASE, "NAME")')
        self.assertIn("USING INDEX cust_custcity", " ".join(
            r[-1] for r in db.execute("EXPLAIN QUERY PLAN SELECT * FROM cust WHERE CITY = 'x' COLLATE NOCASE")))
        db.close()

    def test_deleted_records_go_only_when_asked(self):
        self.assertEqual(self.export("--table", "live").returncode, 0)
        self.assertEqual(self.export("--table", "every", "--deleted").returncode, 0)
        db = sqlite3.connect(self.out)
        self.assertEqual(db.execute("SELECT count(*) FROM live").fetchone()[0], 195)
        self.assertEqual(db.execute("SELECT count(*), sum(_deleted) FROM every").fetchone(), (200, 5))
        db.close()
        again = self.export("--table", "live")
        self.assertEqual(again.returncode, 3)
        self.assertIn("already exists", again.stderr)
        self.assertEqual(self.export("--table", "live", "--replace").returncode, 0)

    def test_text_in_the_tables_code_page_becomes_utf8(self):
        with open(self.table, "r+b") as stream:
            stream.seek(29)
            stream.write(bytes([0x65]))  # the language driver of DOS Cyrillic, 866
        self.patch(1, "NAME", "Привет".encode("cp866"))
        self.assertEqual(self.export().returncode, 0)
        db = sqlite3.connect(self.out)
        self.assertEqual(db.execute("SELECT NAME FROM cust WHERE rowid = 1").fetchone()[0], "Привет")
        db.close()

    def test_values_that_cannot_be_typed_are_reported(self):
        self.patch(5, "BORN", b"20010229")
        self.patch(6, "QTY", b"12a45")
        self.patch(7, "ACTIVE", b"X")
        done = self.export("--deleted")  # every record, so that the rowid is the record number
        self.assertEqual(done.returncode, 3)
        for recno, field in ((5, "BORN (D 8)"), (6, "QTY (N 5)"), (7, "ACTIVE (L 1)")):
            self.assertIn("record %d, %s" % (recno, field), done.stderr)
        self.assertEqual(done.stderr.count("\n"), 3, done.stderr)  # blank dates and numbers are no fault
        db = sqlite3.connect(self.out)
        row = lambda recno: db.execute("SELECT BORN, QTY, ACTIVE FROM cust WHERE rowid = ?", (recno,)).fetchone()
        self.assertIsNone(row(5)[0])
        self.assertIsNone(row(6)[1])
        self.assertIsNone(row(7)[2])
        self.assertEqual(db.execute("SELECT count(*) FROM cust").fetchone()[0], 200)
        db.close()

    def test_an_export_while_another_process_writes_copies_whole_records(self):
        peer = support.dbfread_records(self.table, deleted=True)
        writer = support.start_rewriter(self.table, 1.5)
        exports = 0
        while writer.poll() is None:
            # Every record, so that the rowid is the record number.
            done = self.export("--replace", "--deleted", "--batch", "16")
            self.assertEqual(done.returncode, 0, done.stderr)
            db = sqlite3.connect(self.out)
            for recno, name, qty in db.execute("SELECT rowid, NAME, QTY FROM cust"):
                self.assertTrue(support.whole(name, qty, peer[recno]), "torn record %d: %r %r" % (recno, name, qty))
            db.close()
            exports += 1
        self.assertEqual(writer.returncode, 0)
        self.assertGreater(exports, 1)

if __name__ == "__main__":
    unittest.main()

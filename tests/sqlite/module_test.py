"""The SQLite module over the peer's table: what it reads agrees with dbfread and the peer's
seeks, it seeks in the indexes and says so in the query plan, and what it writes the engine,
dbfread and the index test see; a lock held by another process is SQLITE_BUSY."""

import os
import sqlite3
import subprocess
import sys
import unittest

import support

SEEK_DUMP = os.path.join(support.PEER, "custname.seek.txt")
COLUMNS = ["NAME", "CITY", "BALANCE", "QTY", "BORN", "ACTIVE", "NOTES"]


def peer_seeks():
    """(key, found, recno) of each character seek of the dump, exact matching off."""
    for line in open(SEEK_DUMP, encoding="latin-1"):
        if line.startswith("#"):
            continue
        soft, key, found, recno, _, _ = line.rstrip("\n").split("|")
        if soft == "OFF":
            yield key[1:-1], found == "T", int(recno)


class ModuleTest(unittest.TestCase):
    def setUp(self):
        self.folder = support.PeerFolder()
        self.table = self.folder.file("cust.dbf")
        self.db = support.connect()
        self.create("t")

    def tearDown(self):
        self.db.close()
        self.folder.remove()

    def create(self, name, *options):
        arguments = ", ".join([repr(self.table)] + list(options) + [
            "index=%r" % self.folder.file(index) for index in ("custname.ntx", "custqty.ntx", "custborn.ntx")])
        self.db.execute("CREATE VIRTUAL TABLE %s USING kordin(%s)" % (name, arguments))

    def rows(self, sql, *parameters):
        return self.db.execute(sql, parameters).fetchall()

    def plan(self, sql, *parameters):
        return " ".join(row[-1] for row in self.rows("EXPLAIN QUERY PLAN " + sql, *parameters))

    def test_every_value_agrees_with_dbfread(self):
        for deleted, table in ((False, "t"), (True, "all_records")):
            if deleted:
                self.create("all_records", "deleted=1")
            expected = support.dbfread_records(self.table, deleted=deleted)
            got = {row[0]: row[1:] for row in self.rows("SELECT rowid, %s FROM %s" % (", ".join(COLUMNS), table))}
            self.assertEqual(sorted(got), sorted(expected))
            for recno, record in expected.items():
                self.assertEqual(got[recno], tuple(support.sql_form(record[c]) for c in COLUMNS), recno)
        count, balance, qty = self.rows("SELECT count(*), sum(BALANCE), sum(QTY) FROM t")[0]
        live = support.dbfread_records(self.table)
        self.assertEqual(count, len(live))
        self.assertAlmostEqual(balance, sum(r["BALANCE"] or 0 for r in live.values()), places=4)
        self.assertEqual(qty, sum(r["QTY"] or 0 for r in live.values()))
        self.assertEqual(self.rows("SELECT count(*) FROM all_records WHERE _deleted = 1")[0][0], 5)

    def test_every_seek_of_the_peer_is_an_equality_through_the_index(self):
        self.create("shown", "deleted=1")
        names = {recno: r["NAME"] for recno, r in support.dbfread_records(self.table, deleted=True).items()}
        for key, found, recno in peer_seeks():
            got = [row[0] for row in self.rows("SELECT rowid FROM shown WHERE NAME = ?", key)]
            self.assertEqual(sorted(got), sorted(n for n, name in names.items() if name == key), key)
            if found and names[recno] == key:
                self.assertEqual(got[0], recno, key)  # in the index's order, the peer's record first
        self.assertIn("custname.ntx", self.plan("SELECT * FROM t WHERE NAME = 'SMITH'"))
        self.assertNotIn("ntx", self.plan("SELECT * FROM t WHERE CITY = 'London'"))

    def test_ranges_through_the_indexes_find_what_a_scan_finds(self):
        records = support.dbfread_records(self.table)
        cases = [
            ("QTY BETWEEN -100 AND 5", lambda r: r["QTY"] is not None and -100 <= r["QTY"] <= 5, "custqty.ntx"),
            ("QTY > 99000", lambda r: r["QTY"] is not None and r["QTY"] > 99000, "custqty.ntx"),
            ("QTY = 696", lambda r: r["QTY"] == 696, "custqty.ntx"),
            ("QTY < 0.5", lambda r: r["QTY"] is not None and r["QTY"] < 0.5, "custqty.ntx"),
            ("BORN >= '1999-12-31' AND BORN <= '2000-02-29'",
             lambda r: r["BORN"] is not None and "1999-12-31" <= r["BORN"].isoformat() <= "2000-02-29", "custborn.ntx"),
            ("BORN < '1900-01-01'", lambda r: r["BORN"] is not None and r["BORN"].isoformat() < "1900-01-01",
             "custborn.ntx"),
            ("NAME >= 'S' AND NAME < 'T'", lambda r: "S" <= r["NAME"] < "T", "custname.ntx"),
            ("NAME > 'SMITH'", lambda r: r["NAME"] > "SMITH", "custname.ntx"),
            ("NAME <= ''", lambda r: r["NAME"] <= "", "custname.ntx"),
        ]
        for where, test, index in cases:
            got = sorted(row[0] for row in self.rows("SELECT rowid FROM t WHERE " + where))
            self.assertEqual(got, sorted(n for n, r in records.items() if test(r)), where)
            self.assertIn(index, self.plan("SELECT rowid FROM t WHERE " + where), where)

    def test_upper_key_answers_case_blind_equality(self):
        made = support.tool("index", self.table, self.folder.file("custup.ntx"), "UPPER(NAME)")
        self.assertEqual(made.returncode, 0, made.stderr)
        self.db.execute("CREATE VIRTUAL TABLE u USING kordin(%r, index=%r)" % (self.table, self.folder.file("custup.ntx")))
        sql = "SELECT rowid FROM u WHERE NAME = ? COLLATE NOCASE"
        self.assertEqual(sorted(r[0] for r in self.rows(sql, "smith")), [11, 12, 39])
        self.assertIn("custup.ntx", self.plan(sql, "smith"))
        self.assertNotIn("custup.ntx", self.plan("SELECT rowid FROM u WHERE NAME = 'smith'"))
        self.assertEqual([r[0] for r in self.rows("SELECT rowid FROM u WHERE NAME = 'smith'")], [11])

    def test_text_of_the_tables_code_page_is_sought_and_written(self):
        with open(self.table, "r+b") as stream:
            stream.seek(29)
            stream.write(bytes([0x65]))  # the language driver of DOS Cyrillic, 866
            stream.seek(258 + 1)
            stream.write("Привет".encode("cp866").ljust(20))
        self.assertEqual(support.tool("reindex", self.table, self.folder.file("custname.ntx")).returncode, 0)
        self.db.execute("CREATE VIRTUAL TABLE c USING kordin(%r, index=%r)" % (self.table, self.folder.file("custname.ntx")))
        self.assertEqual(self.rows("SELECT rowid FROM c WHERE NAME = 'Привет'"), [(1,)])
        self.assertIn("custname.ntx", self.plan("SELECT rowid FROM c WHERE NAME = 'Привет'"))
        self.db.execute("UPDATE c SET NAME = 'Ёлка' WHERE rowid = 2")
        self.db.commit()
        self.assertEqual(self.rows("SELECT rowid FROM c WHERE NAME = 'Ёлка'"), [(2,)])
        self.assertEqual(support.Engine().field(self.table, 2, "NAME").encode("latin-1").decode("cp866").rstrip(), "Ёлка")
        with self.assertRaises(sqlite3.IntegrityError):  # 21 bytes in 866
            self.db.execute("UPDATE c SET NAME = ? WHERE rowid = 2", ("Ж" * 21,))

    def test_a_join_of_the_table_with_itself_sees_both_sides(self):
        records = support.dbfread_records(self.table)
        pairs = sum(1 for a in records.values() for b in records.values() if a["NAME"] == b["NAME"])
        self.assertEqual(self.rows("SELECT count(*) FROM t a JOIN t b ON a.NAME = b.NAME")[0][0], pairs)

    def test_an_update_is_seen_by_the_c_library_dbfread_and_the_index(self):
        self.db.execute("UPDATE t SET NAME = 'ZYGMUNT', BALANCE = -12.5, BORN = '2004-02-29', ACTIVE = 0,"
                        " NOTES = 'a new memo' WHERE rowid = 2")
        self.db.commit()
        engine = support.Engine()
        self.assertEqual(engine.field(self.table, 2, "NAME"), "ZYGMUNT".ljust(20))
        self.assertEqual(engine.field(self.table, 2, "BORN"), "20040229")
        record = support.dbfread_records(self.table)[2]
        self.assertEqual((record["NAME"], record["BALANCE"], record["BORN"].isoformat(), record["ACTIVE"],
                          record["NOTES"]), ("ZYGMUNT", -12.5, "2004-02-29", False, "a new memo"))
        self.assertEqual(record["CITY"], "London")  # the fields the update did not name stay
        self.assertEqual(self.rows("SELECT rowid FROM t WHERE NAME = 'ZYGMUNT'"), [(2,)])
        self.assertNotIn((2,), self.rows("SELECT rowid FROM t WHERE NAME = 'MULLER'"))
        for index in ("custname.ntx", "custqty.ntx", "custborn.ntx"):
            checked = support.tool("check", self.table, self.folder.file(index))
            self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_insert_and_delete_keep_the_indexes(self):
        cursor = self.db.execute("INSERT INTO t (NAME, QTY, BORN, ACTIVE) VALUES ('NEWCOMER', 42, '20200102', 'yes')")
        self.assertEqual(cursor.lastrowid, 201)
        self.assertEqual(self.rows("SELECT rowid, QTY, BORN, ACTIVE FROM t WHERE NAME = 'NEWCOMER'"),
                         [(201, 42, "2020-01-02", 1)])
        self.db.execute("DELETE FROM t WHERE rowid = 1")
        self.db.commit()
        self.assertEqual(self.rows("SELECT count(*) FROM t WHERE rowid = 1")[0][0], 0)
        self.assertNotIn(1, support.dbfread_records(self.table))
        self.assertEqual(support.dbfread_records(self.table)[201]["NAME"], "NEWCOMER")
        for index in ("custname.ntx", "custqty.ntx", "custborn.ntx"):
            self.assertEqual(support.tool("check", self.table, self.folder.file(index)).returncode, 0, index)

    def test_values_that_do_not_fit_are_refused_naming_the_field(self):
        before = open(self.table, "rb").read()
        cases = [
            ("NAME = 'ABCDEFGHIJKLMNOPQRSTU'", "NAME (C 20)"),
            ("BALANCE = 1.234", "BALANCE (N 10.2)"),
            ("BALANCE = 123456789", "BALANCE (N 10.2)"),
            ("QTY = 'many'", "QTY (N 5)"),
            ("BORN = '2001-02-29'", "BORN (D 8)"),
            ("BORN = '31.12.1999'", "BORN (D 8)"),
            ("ACTIVE = 2", "ACTIVE (L 1)"),
            ("ACTIVE = 'maybe'", "ACTIVE (L 1)"),
        ]
        for assignment, named in cases:
            with self.assertRaises(sqlite3.IntegrityError, msg=assignment) as refused:
                self.db.execute("UPDATE t SET %s WHERE rowid = 5" % assignment)
            self.assertIn(named, str(refused.exception))
        with self.assertRaises(sqlite3.IntegrityError):
            self.db.execute("INSERT INTO t (rowid, NAME) VALUES (7, 'X')")
        self.assertEqual(open(self.table, "rb").read(), before)

    def test_a_rollback_puts_back_what_it_can(self):
        self.db.execute("BEGIN")
        self.db.execute("UPDATE t SET NAME = 'CHANGED', QTY = 1 WHERE rowid = 2")
        self.db.execute("INSERT INTO t (NAME) VALUES ('APPENDED')")
        self.assertEqual(self.rows("SELECT NAME FROM t WHERE rowid = 2"), [("CHANGED",)])
        self.db.execute("ROLLBACK")
        self.assertEqual(self.rows("SELECT NAME, QTY FROM t WHERE rowid = 2"), [("MULLER", 902)])
        # The appended record stays in the file, marked deleted.
        self.assertEqual(self.rows("SELECT count(*) FROM t WHERE NAME = 'APPENDED'")[0][0], 0)
        self.create("shown", "deleted=1")
        self.assertEqual(self.rows("SELECT rowid, _deleted FROM shown WHERE NAME = 'APPENDED'"), [(201, 1)])
        self.assertEqual(support.tool("check", self.table, self.folder.file("custname.ntx")).returncode, 0)

    def test_a_record_locked_by_another_process_is_busy(self):
        holder = subprocess.Popen(
            [sys.executable, "-c",
             "import fcntl, sys\n"
             "f = open(sys.argv[1], 'r+b')\n"
             "fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, 1000000000 + 5)\n"
             "print('held', flush=True)\n"
             "sys.stdin.readline()\n",
             self.table], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            self.assertEqual(holder.stdout.readline().strip(), "held")
            with self.assertRaises(sqlite3.OperationalError) as busy:
                self.db.execute("UPDATE t SET QTY = 1 WHERE rowid = 5")
            self.assertEqual(busy.exception.sqlite_errorcode, sqlite3.SQLITE_BUSY)
            # Reads take no lock; another record is free.
            self.assertEqual(self.rows("SELECT NAME FROM t WHERE rowid = 5"), [("SMITHERS",)])
            self.db.execute("UPDATE t SET QTY = 1 WHERE rowid = 6")
        finally:
            holder.communicate("\n")
        self.db.execute("UPDATE t SET QTY = 1 WHERE rowid = 5")
        self.assertEqual(self.rows("SELECT QTY FROM t WHERE rowid IN (5, 6)"), [(1,), (1,)])

    def test_reads_while_another_process_writes_see_whole_records(self):
        peer = support.dbfread_records(os.path.join(support.PEER, "cust.dbf"))
        writer = support.start_rewriter(self.table, 1.5)
        reads = 0
        while writer.poll() is None:
            for recno, name, qty in self.rows("SELECT rowid, NAME, QTY FROM t"):
                self.assertTrue(support.whole(name, qty, peer[recno]), "torn record %d: %r %r" % (recno, name, qty))
            reads += 1
        self.assertEqual(writer.returncode, 0)
        self.assertGreater(reads, 1)

    def test_the_sqlite3_shell_loads_the_module(self):
        script = (".load %s\n"
                  "CREATE VIRTUAL TABLE t USING kordin('%s', index='%s');\n"
                  "SELECT count(*), sum(QTY) FROM t;\n"
                  "EXPLAIN QUERY PLAN SELECT rowid FROM t WHERE NAME = 'SMITH';\n"
                  "SELECT rowid FROM t WHERE NAME = 'SMITH';\n") % (
                      os.path.splitext(support.MODULE)[0], self.table, self.folder.file("custname.ntx"))
        shell = subprocess.run(["sqlite3", "-batch"], input=script, capture_output=True, text=True)
        self.assertEqual(shell.returncode, 0, shell.stderr)
        live = support.dbfread_records(self.table)
        lines = shell.stdout.splitlines()
        self.assertEqual(lines[0], "%d|%d" % (len(live), sum(r["QTY"] or 0 for r in live.values())))
        self.assertIn("custname.ntx", shell.stdout)
        self.assertEqual(lines[-1], "39")


if __name__ == "__main__":
    unittest.main()

"""kordin export --to postgres: a PostgreSQL server started here, in a temporary data folder as
an unprivileged user, receives the table; psql reads it back and every value is compared with
what dbfread reads. Skipped only where the server cannot start."""

import glob
import os
import pwd
import subprocess
import tempfile
import unittest

import support

PORT = 5400 + os.getpid() % 500  # names the socket file in our own folder only


def unescaped(text):
    """A value of COPY's text form."""
    if text == "\\N":
        return None
    out, i = [], 0
    escapes = {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append(escapes.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class Server:
    """initdb and pg_ctl of Debian's postgresql, run as the calling user or, for root, as nobody."""

    def __init__(self):
        found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
        if not found:
            raise unittest.SkipTest("PostgreSQL: skipped: initdb not found (Debian's postgresql package)")
        self.bin = os.path.dirname(found[-1])
        self.folder = tempfile.mkdtemp(prefix="kordin-pg-")
        os.chmod(self.folder, 0o755)
        self.data = os.path.join(self.folder, "data")
        self.user = None
        if os.geteuid() == 0:
            self.user = pwd.getpwnam("nobody")
            os.chown(self.folder, self.user.pw_uid, self.user.pw_gid)
        self.started = False

    def run(self, program, *arguments):
        def drop_privileges():
            if self.user:
                os.setgid(self.user.pw_gid)
                os.setuid(self.user.pw_uid)
        return subprocess.run([os.path.join(self.bin, program), *arguments], capture_output=True, text=True,
                              preexec_fn=drop_privileges, cwd=self.folder, env={"PATH": "/usr/bin:/bin", "LANG": "C"})

    def start(self):
        made = self.run("initdb", "-D", self.data, "-U", "kordin", "--auth=trust", "-E", "UTF8", "--locale=C")
        if made.returncode != 0:
            raise unittest.SkipTest("PostgreSQL: skipped: initdb failed: " + made.stderr.strip()[-300:])
        options = "-k %s -p %d -c listen_addresses=''" % (self.folder, PORT)
        started = self.run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-w", "-t", "60",
                           "-o", options, "start")
        if started.returncode != 0:
            log = open(os.path.join(self.folder, "log")).read() if os.path.exists(os.path.join(self.folder, "log")) else ""
            raise unittest.SkipTest("PostgreSQL: skipped: the server did not start: " + (started.stderr + log)[-400:])
        self.started = True

    def conninfo(self):
        return "host=%s port=%d user=kordin dbname=postgres" % (self.folder, PORT)

    def psql(self, sql):
        done = subprocess.run([os.path.join(self.bin, "psql"), "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1",
                               "-h", self.folder, "-p", str(PORT), "-U", "kordin", "-d", "postgres", "-c", sql],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError(done.stderr)
        return done.stdout

    def stop(self):
        if self.started:
            self.run("pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop")
        subprocess.run(["rm", "-rf", self.folder])


class ExportPostgresTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()
        try:
            cls.server.start()
        except unittest.SkipTest:
            cls.server.stop()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def setUp(self):
        self.folder = support.PeerFolder()
        self.table = self.folder.file("cust.dbf")

    def tearDown(self):
        self.folder.remove()

    def test_every_value_read_back_with_psql(self):
        done = support.tool("export", self.table, "--to", "postgres:" + self.server.conninfo(),
                            "--index", self.folder.file("custname.ntx"), "--batch", "64")
        self.assertEqual(done.returncode, 0, done.stderr)
        copied = self.server.psql("COPY (SELECT name, city, balance, qty, born, active, notes FROM cust) TO STDOUT")
        got = sorted(tuple(unescaped(v) for v in line.split("\t")) for line in copied.split("\n") if line)

        def text(record):
            born = record["BORN"]
            return (record["NAME"], record["CITY"],
                    None if record["BALANCE"] is None else "%.2f" % record["BALANCE"],
                    None if record["QTY"] is None else str(record["QTY"]),
                    born.isoformat() if born else None,
                    None if record["ACTIVE"] is None else ("t" if record["ACTIVE"] else "f"),
                    record["NOTES"])
        expected = sorted(text(r) for r in support.dbfread_records(self.table).values())
        self.assertEqual(len(got), 195)
        for row_got, row_expected in zip(got, expected):
            self.assertEqual(row_got, row_expected)
        types = self.server.psql("SELECT column_name || ' ' || data_type || coalesce(' ' || numeric_precision || ','"
                                 " || numeric_scale, '') FROM information_schema.columns WHERE table_name = 'cust'"
                                 " ORDER BY ordinal_position").split("\n")
        self.assertEqual(types[:7], ["name text", "city text", "balance numeric 10,2", "qty numeric 5,0",
                                     "born date", "active boolean", "notes text"])
        self.assertIn("(name)", self.server.psql("SELECT indexdef FROM pg_indexes WHERE tablename = 'cust'"))

    def test_an_unknown_server_is_an_error(self):
        done = support.tool("export", self.table, "--to", "postgres:host=%s port=1 user=kordin" % self.folder.path)
        self.assertEqual(done.returncode, 6)
        self.assertIn("PostgreSQL", done.stderr)


if __name__ == "__main__":
    unittest.main()

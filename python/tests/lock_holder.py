"""A second program over the C library: locks record RECNO of TABLE, says "locked", and holds
the lock until its standard input closes."""

import sys

from kordin._library import lib

lib.KDSETSTRING(1)
lib.KDSETERRORMETHOD(1)
lib.KDSETLOCKS(0)
table, recno = sys.argv[1], int(sys.argv[2])
if lib.KDUSEDBF(table.encode()) == 0 or lib.KDGO(recno) == 0 or lib.KDLOCKRECORD() == 0:
    print("failed", flush=True)
    sys.exit(1)
print("locked", flush=True)
sys.stdin.read()

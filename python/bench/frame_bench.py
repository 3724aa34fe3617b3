"""A million records into a pandas DataFrame: kordin beside dbfread in the same run, the
resident memory against the frame's own size, and the floor (the table's bytes read and split
into records in C, by bench_bulk of the same build).

    PYTHONPATH=build-release/python python3 python/bench/frame_bench.py [--records N] [--keep DIR]

Targets: kordin at least 10x faster than pandas.DataFrame(iter(dbfread.DBF(path))), and its
resident memory at most 2x the frame's size. Build with -DCMAKE_BUILD_TYPE=Release
-DKORDIN_BENCH=ON for the floor."""

import argparse
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import numpy

FIELDS = [("NAME", "C", 20, 0), ("CITY", "C", 15, 0), ("BALANCE", "N", 10, 2), ("QTY", "N", 5, 0),
          ("BORN", "D", 8, 0), ("ACTIVE", "L", 1, 0)]
NAMES = [b"GREEN", b"MULLER", b"ADAMS", b"SMITH", b"JOHNSON", b"O'BRIEN", b"VAN DYKE", b"LEE"]
CITIES = [b"London", b"Paris", b"Berlin", b"Rome", b"Madrid", b"Lisbon", b"Dublin"]


def write_table(path, count, driver=0x03):
    """`count` records of the fields above, made column-wise with numpy."""
    rng = numpy.random.default_rng(7)
    length = 1 + sum(f[2] for f in FIELDS)
    records = numpy.full((count, length), ord(" "), dtype=numpy.uint8)

    def put(column, offset, width):
        records[:, offset:offset + width] = numpy.frombuffer(b"".join(column), numpy.uint8).reshape(count, width)

    names = numpy.array([n.ljust(20) for n in NAMES])[rng.integers(0, len(NAMES), count)]
    put(names.tolist(), 1, 20)
    cities = numpy.array([c.ljust(15) for c in CITIES])[rng.integers(0, len(CITIES), count)]
    put(cities.tolist(), 21, 15)
    balances = rng.integers(-999999, 9999999, count) / 100
    put([b"%10.2f" % b for b in balances], 36, 10)
    put([b"%5d" % q for q in rng.integers(-9999, 99999, count)], 46, 5)
    days = rng.integers(0, 40000, count)
    born = (numpy.datetime64("1920-01-01") + days.astype("timedelta64[D]")).astype(str)
    dates = [d.replace("-", "").encode() if i % 10 else b" " * 8 for i, d in enumerate(born)]
    put(dates, 51, 8)
    put([b"T" if a else b"F" for a in rng.integers(0, 2, count)], 59, 1)
    header = bytearray(struct.pack("<BBBBIHH", 0x03, 126, 12, 22, count, 32 + 32 * len(FIELDS) + 1, length))
    header += bytes(17) + bytes([driver]) + bytes(2)
    offset = 1
    for name, kind, size, decimals in FIELDS:
        descriptor = bytearray(32)
        descriptor[:len(name)] = name.encode()
        descriptor[11] = ord(kind)
        struct.pack_into("<I", descriptor, 12, offset)
        descriptor[16], descriptor[17] = size, decimals
        header += descriptor
        offset += size
    with open(path, "wb") as out:
        out.write(header + b"\r")
        out.write(records.tobytes())
        out.write(b"\x1a")


def rss_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def peak_rss_bytes():
    """The process's highest resident size (VmHWM: unlike ru_maxrss, not what the parent had at
    the fork)."""
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no VmHWM in /proc/self/status")


def memory_run(path):
    """In a fresh process: the resident memory the frame took (peak and after) and its size."""
    import kordin

    table = kordin.open(path)
    before = rss_bytes()
    frame = table.to_pandas()
    after = rss_bytes()
    peak = peak_rss_bytes()
    return {"before": before, "after": after, "peak": peak, "frame": int(frame.memory_usage(deep=True).sum())}


def best_of(runs, work):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    return min(times), result


def floor_figures(path):
    from kordin import _location

    probe = pathlib.Path(_location.LIBRARY).parent / "bench" / "bench_bulk"
    if not probe.is_file():
        return None
    out = subprocess.run([str(probe), str(path)], capture_output=True, text=True, check=True).stdout.split()
    return float(out[1]), float(out[3])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--records", type=int, default=1_000_000)
    parser.add_argument("--keep", help="a folder to build the table in and keep it")
    parser.add_argument("--memory-run", help=argparse.SUPPRESS)
    arguments = parser.parse_args()
    if arguments.memory_run:
        print(json.dumps(memory_run(arguments.memory_run)))
        return 0

    import dbfread
    import pandas

    import kordin

    folder = pathlib.Path(arguments.keep or tempfile.mkdtemp(prefix="kframe"))
    folder.mkdir(parents=True, exist_ok=True)
    path = folder / "million.dbf"
    try:
        if not path.exists():
            write_table(path, arguments.records)
        size = path.stat().st_size
        with kordin.open(path) as table:
            ours, frame = best_of(3, table.to_pandas)
        theirs, their_frame = best_of(1, lambda: pandas.DataFrame(iter(dbfread.DBF(str(path)))))
        assert len(frame) == len(their_frame) == arguments.records
        memory = json.loads(subprocess.run([sys.executable, __file__, "--memory-run", str(path)], check=True,
                                           capture_output=True, text=True).stdout)
        floors = floor_figures(path)
    finally:
        if not arguments.keep:
            shutil.rmtree(folder, ignore_errors=True)

    mb = 1 << 20
    grown_peak = memory["peak"] - memory["before"]
    print(f"table: {arguments.records} records, {size / mb:.1f} MB")
    print(f"kordin to_pandas:                 {ours:8.3f} s")
    print(f"pandas.DataFrame(iter(dbfread)):  {theirs:8.3f} s   kordin is {theirs / ours:.1f}x faster (target >= 10x)")
    if floors:
        floor, bulk = floors
        print(f"floor (bytes read, split in C):   {floor:8.3f} s   to_pandas is {ours / floor:.1f}x the floor")
        print(f"bulk read alone (C, all columns): {bulk:8.3f} s   {bulk / floor:.1f}x the floor")
    else:
        print("floor: bench_bulk not built (configure with -DKORDIN_BENCH=ON)")
    print(f"frame size (memory_usage deep):   {memory['frame'] / mb:8.1f} MB")
    print(f"resident growth, peak / after:    {grown_peak / mb:8.1f} / {(memory['after'] - memory['before']) / mb:.1f} MB"
          f"   peak is {grown_peak / memory['frame']:.2f}x the frame (target <= 2x)")
    return 0


if __name__ == "__main__":
    sys.exit(main())

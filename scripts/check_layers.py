#!/usr/bin/env python3
"""Checks that every #include in the tree points down the layer stack.

Usage: check_layers.py [ROOT]   (ROOT: the source tree, by default the one holding this script)

A file belongs to the folder it sits in (the first two path parts under platform/ and tools/,
the first part elsewhere). A quoted include names a file from the root ("engine/tables.h"),
a file beside it ("session.h" in tools/kordin), or a public header of include/. Each folder
may include its own files, the folders listed for it in LAYERS below and the public headers
that PUBLIC_HEADERS places at or below it (the kernel sees kordin_win_kernel.h, not the window
manager's kordin_win_windows.h); the umbrella kordin_win.h is for the hosts alone. Anything
else is reported with the file, the line and the edge, and the script exits 1. Folders and
public headers that are not in the tables yet (a new layer, a new header) are reported too,
so that each is placed before it is built on.

Only platform/ may include system headers (POSIX, cairo, fontconfig, SDL): outside it an
angle-bracket include with a ".h" name is reported, except the C headers the public headers
need.
"""
import os
import re
import sys

# Lowest first. Each entry: folder -> the folders below it that it may include.
LAYERS = [
    ("base", []),
    ("resources", []),
    ("platform/kernel", ["base"]),
    ("platform/bench", []),  # the benchmarks' probes (system call counter, plain reads): not in the library
    ("platform/vbrun", ["platform/kernel"]),
    ("platform/display", ["platform/kernel"]),
    ("platform/gdi", ["platform/kernel"]),
    ("platform/rc", ["platform/kernel", "resources"]),
    ("platform/user", ["platform/kernel", "platform/display", "platform/gdi", "platform/rc"]),
    ("platform/controls", ["platform/user"]),
    ("dialogs", ["platform/controls"]),
    ("engine", ["dialogs", "platform/vbrun"]),
    ("expr", ["engine"]),
    ("memo", ["expr"]),
    ("index", ["expr"]),
    ("bulk", ["index", "memo"]),
    ("editors", ["index", "memo"]),
    ("browse", ["editors"]),
    ("print", ["browse"]),
    ("library", ["print"]),
    ("tools/kordin", []),
    ("tools/sqlite", ["tools/kordin"]),  # the tool's code pages
    ("loader", []),
]

# Each public header of include/ -> the layer that implements what it declares: a folder may
# include it when that layer is the folder itself or below it. None: every layer may.
# HOSTS_ONLY: only the host programs and the folders outside the layers.
HOSTS_ONLY = "hosts"
PUBLIC_HEADERS = {
    "kordin_types.h": None,
    "kordin_win_kernel.h": "platform/kernel",
    "kordin_win_keys.h": "platform/display",
    "kordin_win_desktop.h": "platform/display",
    "kordin_win_common.h": "platform/gdi",
    "kordin_win_gdi.h": "platform/gdi",
    "kordin_win_print.h": "platform/gdi",
    "kordin_win_windows.h": "platform/user",
    "kordin_win_menus.h": "platform/user",
    "kordin_win_dialogs.h": "platform/user",
    "kordin.h": "dialogs",  # the exports, the engine's own dialogs the lowest of them
    "kordin_bulk.h": "bulk",
    "kordin_expression_facts.h": "expr",
    "kordin_index_facts.h": "index",
    "kordin_window_text.h": "browse",
    "kordin_win.h": HOSTS_ONLY,
}
HOSTS = {"tools/kordin", "tools/sqlite", "loader"}

# Folders that may include anything (they test, measure or show the layers from outside, they
# are not part of one).
UNCHECKED = {"tests", "bench", "fuzz", "cmake", "scripts", "doc", "samples", "include", "examples"}

C_HEADERS_ALLOWED = {"stddef.h", "stdint.h", "stdbool.h"}
# The client headers of the databases the hosts reach (the SQLite module, the tool's export),
# and isatty for the export's progress line on a terminal.
HOST_SYSTEM_HEADERS = {"tools/sqlite": {"sqlite3ext.h"}, "tools/kordin": {"sqlite3.h", "libpq-fe.h", "unistd.h"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed_edges():
    """Every folder's allowed targets, with what those may include in turn (transitively)."""
    reach = {}
    for folder, below in LAYERS:
        targets = set(below)
        for b in below:
            targets |= reach[b]
        # Every layer may use the leaf utilities.
        if folder not in ("base", "resources", "tools/kordin", "loader"):
            targets.add("base")
        reach[folder] = targets
    return reach


def public_header_problem(source, name, reach):
    """Why `source` may not include the public header `name`, or None when it may."""
    if name not in PUBLIC_HEADERS:
        return f"public header \"{name}\" has no place in the header table"
    owner = PUBLIC_HEADERS[name]
    if owner is None or source in HOSTS:
        return None
    if owner != HOSTS_ONLY and (owner == source or owner in reach[source]):
        return None
    why = "for the hosts alone" if owner == HOSTS_ONLY else f"declares {owner}"
    return f"{source} -> \"{name}\" ({why}) is not allowed by the header table"


def folder_of(path):
    parts = path.split("/")
    if len(parts) == 1:
        return ""
    if parts[0] in ("platform", "tools") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def source_files(root):
    for directory, subdirs, files in os.walk(root):
        rel = os.path.relpath(directory, root)
        subdirs[:] = [d for d in subdirs
                      if not d.startswith(".") and not d.startswith("build")]
        for name in files:
            if name.endswith((".h", ".cpp", ".c")):
                yield os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/")


def check(root):
    reach = allowed_edges()
    problems = []
    for path in sorted(source_files(root)):
        source = folder_of(path)
        top = path.split("/")[0]
        if top in UNCHECKED or source == "":
            continue
        if source not in reach:
            problems.append(f"{path}: folder {source} has no place in the layer table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                if kind == "<":
                    if (name.endswith(".h") and not source.startswith("platform/")
                            and name not in C_HEADERS_ALLOWED
                            and name not in HOST_SYSTEM_HEADERS.get(source, ())):
                        problems.append(f"{path}:{number}: system header <{name}> outside platform/")
                    continue
                if "/" not in name:
                    if os.path.exists(os.path.join(root, os.path.dirname(path), name)):
                        continue  # a file beside it
                    problem = public_header_problem(source, name, reach)
                    if problem:
                        problems.append(f"{path}:{number}: {problem}")
                    continue
                target = folder_of(name)
                if target == source or target in reach[source]:
                    continue
                problems.append(f"{path}:{number}: {source} -> {target} (\"{name}\") "
                                "is not allowed by the layer table")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layer order (see scripts/check_layers.py)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

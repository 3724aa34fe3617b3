"""`pip install ./python` into a virtual environment, then the package there finds the library
through KORDIN_LIBRARY and through the loader's path."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

from conftest import PEER

SOURCE = pathlib.Path(__file__).resolve().parents[1]


def library():
    try:
        from kordin import _location
    except ImportError:
        pytest.skip("the package was not imported from a build: no library to install beside")
    return pathlib.Path(_location.LIBRARY)


def test_pip_install_into_a_virtual_environment(folder):
    built = library()
    environment = folder / "env"
    made = subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(environment)],
                          capture_output=True, text=True)
    if made.returncode != 0:
        pytest.skip("no venv module (Debian's python3-venv): " + made.stderr.strip())
    package = folder / "package"
    shutil.copytree(SOURCE, package, ignore=shutil.ignore_patterns("tests", "bench", "__pycache__", "_location.py"))
    python = environment / "bin" / "python"
    subprocess.run([str(python), "-m", "pip", "install", "-q", "--no-build-isolation", "--no-index", str(package)],
                   check=True, capture_output=True, text=True)
    script = (f"import kordin; t = kordin.open({str(PEER / 'cust.dbf')!r}); "
              "print(len(t), kordin.__file__, kordin._lib is not None)")
    clean = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "KORDIN_LIBRARY", "LD_LIBRARY_PATH")}
    for extra in ({"KORDIN_LIBRARY": str(built)}, {"LD_LIBRARY_PATH": str(built.parent)}):
        ran = subprocess.run([str(python), "-c", script], env={**clean, **extra}, cwd=folder,
                             capture_output=True, text=True, check=True)
        count, where, _ = ran.stdout.split()
        assert count == "200" and where.startswith(str(environment)), ran.stdout
    missing = subprocess.run([str(python), "-c", "import kordin"], env=clean, cwd=folder, capture_output=True, text=True)
    if missing.returncode != 0:
        assert "KORDIN_LIBRARY" in missing.stderr, "the import says how to name the library"

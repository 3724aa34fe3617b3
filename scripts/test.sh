#!/usr/bin/env bash
# The full check: Kordin built twice, every test run in each build, and the tests of tasks on
# threads built a third time.
#  - build-test: the Release build a user installs (link-time optimisation), warnings as errors,
#    with the benchmarks. Its tests check the exports of this very library and install it into a
#    temporary prefix for C hosts to build against.
#  - build-sanitize: clang with the address and undefined-behaviour sanitizers and the fuzz
#    targets. The whole suite runs under the sanitizers, each fuzz target for KORDIN_FUZZ_SECONDS
#    (60 by default) beside it.
#  - build-thread: clang with the thread sanitizer, only the test binary of tasks on threads
#    (tests/threads): it must run without a data race.
# A run without tests fails (--no-tests=error). Under CI=true, which .ci/run sets, a test that
# would skip for lack of a service of tests/support/ci_services.txt fails instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"
# Tests write their files below a temporary folder of their own.
export TMPDIR="${TMPDIR:-/tmp}"

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORDIN_WERROR=ON -DKORDIN_BENCH=ON
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure --no-tests=error -j "$jobs" --timeout 600

# The Python package from the Release build, with Debian's Python (its cffi, pandas, dbfread).
# pytest's exit code counts; finding no tests (5) is a failure too.
PYTHONPATH=build-test/python /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests

CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORDIN_WERROR=ON -DKORDIN_SANITIZE=address,undefined -DKORDIN_FUZZ=ON \
  -DKORDIN_FUZZ_SECONDS="${KORDIN_FUZZ_SECONDS:-60}"
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs" --timeout 600

CC=clang CXX=clang++ cmake -S . -B build-thread -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORDIN_WERROR=ON -DKORDIN_SANITIZE=thread
cmake --build build-thread -j "$jobs" --target test_threads
ctest --test-dir build-thread --output-on-failure -j "$jobs" --timeout 600 --no-tests=error -R '^TaskResultsTest\.'

#!/usr/bin/env bash
# Builds Kordin with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORDIN_WERROR=ON
cmake --build build-test -j "$(nproc)"
# Tests write their files below a temporary folder of their own.
export TMPDIR="${TMPDIR:-/tmp}"
ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 600

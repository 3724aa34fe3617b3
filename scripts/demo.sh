#!/usr/bin/env bash
# Builds Kordin and runs the kordin tool's demo on the sample table embedded in it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target kordin_tool
./build/kordin demo "$@"

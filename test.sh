#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (sanitizers on) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
lf_install_deps

jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLF_SANITIZE=ON -DBUILD_TESTING=ON \
    -DLF_BENCH=ON
cmake --build build/test -j"$jobs"
cd build/test
# Every suite passes on its first run: a failure is a fault to mend, never one to run again.
ctest --output-on-failure -j"$jobs"

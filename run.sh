#!/usr/bin/env bash
# Installs what is missing, builds, starts the local news server with its sample data and opens
# the application against it (tools/run-app.sh). The server stops when the application exits;
# Ctrl-C, SIGINT or SIGTERM to this script ends both and everything they started.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
lf_install_deps

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build/run -j"$(nproc)"

# The pid stays this script's: a signal to it reaches the run.
exec tools/run-app.sh build/run "$PWD/run-data"

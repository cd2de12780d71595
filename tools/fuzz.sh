#!/usr/bin/env bash
# The reply-path fuzz target, built apart from the main tree with clang and libFuzzer.
#   tools/fuzz.sh build OUT          compile OUT from the clean-up, JSON reader and envelope sources
#   tools/fuzz.sh run OUT SECONDS    run OUT for SECONDS on the seed corpus (new finds go to a temp dir)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmd="${1:-}"
out="${2:-}"
[ -n "$cmd" ] && [ -n "$out" ] || { echo "usage: $0 build|run OUT [SECONDS]" >&2; exit 2; }

case "$cmd" in
build)
    clangxx="$(command -v clang++ || true)"
    [ -n "$clangxx" ] || { echo "clang++ not found (Debian package clang)" >&2; exit 1; }
    mkdir -p "$(dirname "$out")"
    # shellcheck disable=SC2046
    "$clangxx" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize=vptr \
        -fno-sanitize-recover=undefined -I"$root/src" \
        $(pkg-config --cflags Qt6Core libxml-2.0 simdjson) \
        "$root/tests/fuzz/fuzz_reply.cpp" \
        "$root/src/core/net/StringCommon.cpp" "$root/src/core/net/JsonHandler.cpp" \
        "$root/src/core/net/Reply.cpp" "$root/src/platform/services/Paths.cpp" \
        "$root/src/platform/services/Log.cpp" "$root/src/platform/services/Config.cpp" \
        $(pkg-config --libs Qt6Core libxml-2.0 simdjson) -o "$out"
    ;;
run)
    seconds="${3:-20}"
    finds="$(mktemp -d)"
    trap 'rm -rf "$finds"' EXIT
    # New inputs land in the temp dir; the seed corpus in the tree is only read.
    "$out" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=65536 \
        -artifact_prefix="$finds/" "$finds" "$root/tests/fuzz/corpus"
    ;;
*)
    echo "usage: $0 build|run OUT [SECONDS]" >&2
    exit 2
    ;;
esac

#!/usr/bin/env bash
# Starts the local news server with its sample data and the application against it, from a
# build folder (run.sh builds one, then ends here). Everything started here, the server, the
# application and its web-engine helpers, and the D-Bus session and keyring daemon it gets
# when there is no session, ends when the application exits, and when this script gets SIGINT,
# SIGTERM or SIGHUP, from Ctrl-C or from another process alike.
# usage: run-app.sh BUILD_DIR STATE_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR STATE_DIR" >&2; exit 2; }
tools="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
state="$(cd "$2" && pwd)"

# Every process started from here carries this mark in its environment, daemons that leave the
# process group and the session included, so that the end finds them all.
export LF_RUN_MARK="$$-$(date +%s%N)"

lf_marked() {
    # The search itself goes unmarked, or it would find itself.
    local files file pid
    files=$(env -u LF_RUN_MARK grep -sxzlF "LF_RUN_MARK=$LF_RUN_MARK" /proc/[0-9]*/environ) || true
    for file in $files; do
        pid=${file#/proc/}
        pid=${pid%/environ}
        [ "$pid" = "$$" ] || echo "$pid"
    done
}

lf_end_all() {
    set +e
    trap - EXIT INT TERM HUP
    local pids
    pids=$(lf_marked)
    [ -n "$pids" ] && kill -TERM $pids 2>/dev/null
    # A few seconds to end cleanly; what is left then is killed.
    for _ in $(seq 50); do
        pids=$(lf_marked)
        [ -z "$pids" ] && return
        sleep 0.1
    done
    kill -KILL $pids 2>/dev/null
}
trap lf_end_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mkdir -p "$state/server" "$state/app" "$state/screenshots"
out="$state/server.out"
"$build/devserver/news-devserver" --port 0 --data "$state/server" >"$out" 2>"$state/server.log" &
for _ in $(seq 100); do [ -s "$out" ] && break; sleep 0.05; done
base=$(head -n 1 "$out")
[ -n "$base" ] || { echo "the local news server did not start (see $state/server.log)"; exit 1; }
port=$(echo "$base" | sed -E 's|^http://[^:]+:([0-9]+).*|\1|')
cat >"$state/app.ini" <<INI
[server]
scheme=http
host=127.0.0.1
port=$port
path=/dravenholt
[weather]
url=http://127.0.0.1:$port/telematics/v3/weather
[sinaweibo]
profileUrl=http://127.0.0.1:$port/weibo/users/show.json
INI
echo "Local news server: $base"

args=(--config "$state/app.ini" --data-dir "$state/app")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    sock="$state/automation.sock"
    export QT_QPA_PLATFORM=offscreen
    cat <<MSG
No display: the application runs offscreen with its automation channel on.
Drive it with JSON lines on the local socket $sock, for example:
  python3 $tools/automate.py $sock '{"cmd":"tree"}'
  python3 $tools/automate.py $sock '{"cmd":"tap","text":"..."}'
  python3 $tools/automate.py $sock '{"cmd":"screenshot","path":"$state/screenshots/home.png"}'
  python3 $tools/automate.py $sock '{"cmd":"open","screen":"search","args":{}}'
Screenshots go where the command says; $state/screenshots is there for them.
A first run shows the three-page guide; README.md tells how to get past it and sign in.
Stop with Ctrl-C, or with kill $$.
MSG
    args+=(--automation "$sock")
fi
export QTWEBENGINE_DISABLE_SANDBOX=1
app=("$build/src/app/lanfeng-news" "${args[@]}")
# The password goes to the keyring only. A desktop session has the user's own; without a session
# bus the application gets a D-Bus session and an unlocked keyring of its own, kept in $state.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then
    echo "No D-Bus session: the application runs in its own, with a keyring in $state/keyring."
    app=("$tools/with-keyring.sh" "$state/keyring" "${app[@]}")
fi
# In the background, so that a signal to this script is handled at once rather than after the
# application ends; it keeps the terminal's input.
"${app[@]}" <&0 &
wait $!

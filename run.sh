#!/usr/bin/env bash
# Installs what is missing, builds, starts the local news server with its sample data and opens
# the application against it. The server stops when the application exits.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
lf_install_deps

cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build/run -j"$(nproc)"

state="$PWD/run-data"
mkdir -p "$state/server" "$state/app" "$state/screenshots"
out="$state/server.out"
./build/run/devserver/news-devserver --port 0 --data "$state/server" >"$out" 2>"$state/server.log" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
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
  python3 tools/automate.py $sock '{"cmd":"tree"}'
  python3 tools/automate.py $sock '{"cmd":"tap","text":"..."}'
  python3 tools/automate.py $sock '{"cmd":"screenshot","path":"$state/screenshots/home.png"}'
  python3 tools/automate.py $sock '{"cmd":"open","screen":"search","args":{}}'
Screenshots go where the command says; $state/screenshots is there for them.
Stop with Ctrl-C.
MSG
    args+=(--automation "$sock")
fi
export QTWEBENGINE_DISABLE_SANDBOX=1
app=(./build/run/src/app/lanfeng-news "${args[@]}")
# The password goes to the keyring only. A desktop session has the user's own; without a session
# bus the application gets a D-Bus session and an unlocked keyring of its own, kept in $state.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; then
    echo "No D-Bus session: the application runs in its own, with a keyring in $state/keyring."
    app=(tools/with-keyring.sh "$state/keyring" "${app[@]}")
fi
"${app[@]}"

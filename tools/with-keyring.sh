#!/bin/sh
# Runs a command inside its own D-Bus session with an unlocked keyring kept under DIR, so that
# tests never touch the user's real keyring or home folder.
# usage: with-keyring.sh DIR COMMAND [ARGS...]
set -e
dir="$1"; shift
mkdir -p "$dir/data" "$dir/home"
export XDG_DATA_HOME="$dir/data" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The bus's own notes (as root in a container it cannot raise its file limit) go to a log here,
# not among the command's output.
daemon="$dir/dbus-daemon"
printf '#!/bin/sh\nexec dbus-daemon "$@" 2>>"%s/dbus-daemon.log"\n' "$dir" >"$daemon"
chmod +x "$daemon"
exec dbus-run-session --dbus-daemon="$daemon" -- sh -c 'echo -n lanfeng-test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec "$@"' sh "$@"

#!/usr/bin/env python3
"""tools/run-app.sh (where run.sh ends once built) ends everything it started: on SIGTERM or
SIGINT to the script's own process, as a service manager or another shell sends them, and when
the application exits. The local news server is the real one; the application is a stand-in that
starts a helper, as the web engine does, and one that leaves its process group and session, as a
daemon does; with no D-Bus session the script starts its own with a keyring daemon. Every
process the run starts carries a tag of this test in its environment; once the script has ended,
the process table must hold none of them.

usage: test_run_app.py DEVSERVER"""
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time
import uuid

ROOT = pathlib.Path(__file__).resolve().parents[2]

STAND_IN = """#!/bin/sh
sleep 300 &
setsid sleep 300 &
echo ready >"$STAND_IN_READY"
while [ ! -e "$STAND_IN_QUIT" ]; do sleep 0.1; done
"""


def tagged(tag):
    """pid -> command line of every live process with the tag in its environment."""
    found = {}
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if tag not in (entry / "environ").read_bytes().split(b"\0"):
                continue
            cmd = (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        found[int(entry.name)] = cmd.strip()
    return found


def wait_for(what, deadline_s):
    end = time.monotonic() + deadline_s
    while time.monotonic() < end:
        value = what()
        if value:
            return value
        time.sleep(0.1)
    return what()


def run(devserver, how):
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        build = tmp / "build"
        (build / "devserver").mkdir(parents=True)
        (build / "src" / "app").mkdir(parents=True)
        (build / "devserver" / "news-devserver").symlink_to(devserver)
        app = build / "src" / "app" / "lanfeng-news"
        app.write_text(STAND_IN)
        app.chmod(0o755)
        tag = f"LF_TEST_RUN={uuid.uuid4()}".encode()
        env = {k: v for k, v in os.environ.items()
               if k not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY")}
        env.update({"LF_TEST_RUN": tag.decode().split("=", 1)[1],
                    "XDG_RUNTIME_DIR": str(tmp / "no-runtime"),
                    "STAND_IN_READY": str(tmp / "ready"), "STAND_IN_QUIT": str(tmp / "quit")})
        out = open(tmp / "out", "w")
        script = subprocess.Popen([str(ROOT / "tools" / "run-app.sh"), str(build),
                                   str(tmp / "state")], env=env, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=subprocess.STDOUT)
        try:
            started = wait_for(lambda: (tmp / "ready").exists() and (
                lambda t: all(any(name in c for c in t.values())
                              for name in ("news-devserver", "dbus-daemon", "gnome-keyring-daemon",
                                           "sleep 300")) and t)(tagged(tag)), 60)
            if not started:
                return f"{how}: the run did not start: {tagged(tag)}\n{(tmp / 'out').read_text()}"
            if how == "exit":
                (tmp / "quit").touch()
            else:
                script.send_signal(how)
            try:
                script.wait(timeout=30)
            except subprocess.TimeoutExpired:
                return f"{how}: the script did not end"
            left = wait_for(lambda: not tagged(tag), 30)
            if not left:
                return f"{how}: still running: {tagged(tag)}"
            return None
        finally:
            out.close()
            if script.poll() is None:
                script.kill()
                script.wait()
            for pid in tagged(tag):
                try:
                    os.kill(pid, signal.SIGKILL)
                except OSError:
                    pass


def main():
    devserver = os.path.abspath(sys.argv[1])
    failures = [f for f in (run(devserver, how)
                            for how in (signal.SIGTERM, signal.SIGINT, "exit")) if f]
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

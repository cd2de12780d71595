#!/usr/bin/env python3
"""Whole-process start-up of the application, offscreen, against the local news server.

Measures, over several launches (median), each application launch followed by a launch of a bare
Qt Widgets window (bench/startup/bare_window: one label, shown and painted once), so that a
drifting machine weighs on both alike:
  - first frame: from process start until the window answers a screenshot (its first paint),
    for the application and for the bare window; the target is 1.5 times the bare window;
  - home list: from process start until the home screen shows its news rows and no request is in
    flight; the target is 100 ms.
The launch picture is switched off (the server answers its request with a status other than 0)
and the guide is marked as seen, so the application goes straight to the home screen.

usage: startup_timing.py [BUILD_DIR] [RUNS]   (default build/rel, 10 runs)
BUILD_DIR is a Release build with the benchmarks (-DCMAKE_BUILD_TYPE=Release -DLF_BENCH=ON).
"""
import json
import os
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

HOME_LIST_TARGET_MS = 100.0
FIRST_FRAME_FACTOR = 1.5


def ask(sock_file, command):
    sock_file.write((json.dumps(command) + "\n").encode())
    sock_file.flush()
    return json.loads(sock_file.readline())


def has_rows(node):
    if node.get("class") == "MainCell":
        return True
    return any(has_rows(c) for c in node.get("children", []))


def start_and_grab(argv, data_dir, sock_path):
    """Starts a program with an automation socket; returns (process, socket, start, first frame)."""
    if os.path.exists(sock_path):
        os.unlink(sock_path)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    proc = subprocess.Popen(argv + ["--automation", sock_path], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        sock = None
        while sock is None:
            if time.monotonic() - start > 30:
                raise RuntimeError(f"{argv[0]} did not open its automation socket")
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(sock_path)
                sock = s
            except OSError:
                s.close()
                time.sleep(0.001)
        f = sock.makefile("rwb")
        if not ask(f, {"cmd": "screenshot", "path": os.path.join(data_dir, "first.png")})["ok"]:
            raise RuntimeError(f"{argv[0]} gave no screenshot")
        return proc, sock, f, start, (time.monotonic() - start) * 1000
    except BaseException:
        proc.kill()
        proc.wait()
        raise


def bare_launch(bare, data_dir, sock_path):
    proc, sock, _, _, first_frame = start_and_grab([bare], data_dir, sock_path)
    sock.close()
    proc.terminate()
    proc.wait(timeout=10)
    return first_frame


def one_launch(app, config, data_dir, sock_path):
    proc, sock, f, start, first_frame = start_and_grab(
        [app, "--config", config, "--data-dir", data_dir], data_dir, sock_path)
    try:
        while True:
            if time.monotonic() - start > 30:
                raise RuntimeError("the home list did not show")
            tree = ask(f, {"cmd": "tree"})
            idle = ask(f, {"cmd": "idle"})
            if tree.get("screen") == "QXBaseSortViewController" and has_rows(tree["tree"]) \
                    and idle.get("requests") == 0:
                break
            time.sleep(0.002)
        home_list = (time.monotonic() - start) * 1000
        sock.close()
        return first_frame, home_list
    finally:
        proc.terminate()
        proc.wait(timeout=10)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/rel"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    app = os.path.join(build, "src/app/lanfeng-news")
    bare = os.path.join(build, "bench/startup/bare_window")
    for program in (app, bare):
        if not os.access(program, os.X_OK):
            sys.exit(f"startup_timing.py: {program} is missing; build {build} with -DLF_BENCH=ON")
    server_bin = os.path.join(build, "devserver/news-devserver")
    with tempfile.TemporaryDirectory() as tmp:
        server = subprocess.Popen([server_bin, "--port", "0", "--data", os.path.join(tmp, "srv")],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            base = server.stdout.readline().strip()
            port = base.split(":")[2].split("/")[0]
            script = json.dumps({"path": "lunBoImages/geturl_app.do",
                                 "body": "{\"status\":\"1\"}", "times": 100000}).encode()
            urllib.request.urlopen(urllib.request.Request(
                base.split("/dravenholt")[0] + "/_dev/script", data=script,
                headers={"Content-Type": "application/json"})).read()
            config = os.path.join(tmp, "app.ini")
            with open(config, "w") as c:
                c.write(f"[server]\nscheme=http\nhost=127.0.0.1\nport={port}\npath=/dravenholt\n")
            samples = {"first frame": [], "home list": [], "bare window": []}
            for i in range(runs):
                data_dir = os.path.join(tmp, f"app{i}")
                os.makedirs(os.path.join(data_dir, "Preferences"))
                with open(os.path.join(data_dir, "Preferences/settings.json"), "w") as s:
                    json.dump({"FirstGuideShow": True}, s)
                first, home = one_launch(app, config, data_dir, os.path.join(tmp, "a.sock"))
                samples["first frame"].append(first)
                samples["home list"].append(home)
                bare_dir = os.path.join(tmp, f"bare{i}")
                os.makedirs(bare_dir)
                samples["bare window"].append(bare_launch(bare, bare_dir, os.path.join(tmp, "b.sock")))
            median = {name: statistics.median(values) for name, values in samples.items()}
            targets = {"bare window": None,
                       "first frame": FIRST_FRAME_FACTOR * median["bare window"],
                       "home list": HOME_LIST_TARGET_MS}
            for name in ("bare window", "first frame", "home list"):
                values = samples[name]
                line = (f"{name:12s} median {median[name]:7.1f} ms "
                        f"(min {min(values):.1f}, max {max(values):.1f})")
                target = targets[name]
                if target is not None:
                    verdict = "met" if median[name] <= target else "NOT met"
                    line += f"  target <= {target:.1f} ms: {verdict}"
                if name == "first frame":
                    line += f"  ({median[name] / median['bare window']:.2f}x the bare window)"
                print(line)
        finally:
            server.terminate()
            server.wait(timeout=10)


if __name__ == "__main__":
    main()

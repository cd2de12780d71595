#!/usr/bin/env python3
"""Whole-process start-up of the application, offscreen, against the local news server.

Measures, over several launches (median):
  - first frame: from process start until the window answers a screenshot (its first paint);
  - home list: from process start until the home screen shows its news rows and no request is in
    flight.
The launch picture is switched off (the server answers its request with a status other than 0)
and the guide is marked as seen, so the application goes straight to the home screen.

usage: startup_timing.py [BUILD_DIR] [RUNS]   (default build/run, 10 runs)
Build with ./run.sh (RelWithDebInfo) for meaningful figures; the test build carries sanitizers.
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

TARGETS = {"first frame": 200.0, "home list": 400.0}


def ask(sock_file, command):
    sock_file.write((json.dumps(command) + "\n").encode())
    sock_file.flush()
    return json.loads(sock_file.readline())


def has_rows(node):
    if node.get("class") == "MainCell":
        return True
    return any(has_rows(c) for c in node.get("children", []))


def one_launch(app, config, data_dir, sock_path):
    if os.path.exists(sock_path):
        os.unlink(sock_path)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    start = time.monotonic()
    proc = subprocess.Popen([app, "--config", config, "--data-dir", data_dir,
                             "--automation", sock_path], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        sock = None
        while sock is None:
            if time.monotonic() - start > 30:
                raise RuntimeError("the application did not open its automation socket")
            try:
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.connect(sock_path)
                sock = s
            except OSError:
                time.sleep(0.002)
        f = sock.makefile("rwb")
        shot = os.path.join(data_dir, "first.png")
        ask(f, {"cmd": "screenshot", "path": shot})
        first_frame = (time.monotonic() - start) * 1000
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
    build = sys.argv[1] if len(sys.argv) > 1 else "build/run"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    app = os.path.join(build, "src/app/lanfeng-news")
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
            samples = {"first frame": [], "home list": []}
            for i in range(runs):
                data_dir = os.path.join(tmp, f"app{i}")
                os.makedirs(os.path.join(data_dir, "Preferences"))
                with open(os.path.join(data_dir, "Preferences/settings.json"), "w") as s:
                    json.dump({"FirstGuideShow": True}, s)
                first, home = one_launch(app, config, data_dir, os.path.join(tmp, "a.sock"))
                samples["first frame"].append(first)
                samples["home list"].append(home)
            for name, values in samples.items():
                print(f"{name:12s} median {statistics.median(values):7.1f} ms "
                      f"(min {min(values):.1f}, max {max(values):.1f}) target {TARGETS[name]:.0f} ms")
        finally:
            server.terminate()
            server.wait(timeout=10)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Resident memory of the application's whole process tree with one news detail page open.

Starts the local news server and the application (offscreen, launch picture off, guide seen),
waits for the home list, taps its first news row through the automation channel, waits until the
detail screen is idle (no request in flight, page loaded), then samples the resident memory (VmRSS)
of the application and every process below it (the web engine's helpers) for a few seconds and
prints the largest sum beside the target. Beside it: how much of that is anonymous memory (heaps,
script engine) rather than mapped files (mostly the web engine's library code, counted once in
each process that runs it).

usage: detail_memory.py [BUILD_DIR]   (default build/rel: a Release build)
"""
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

TARGET_MIB = 200.0
SETTLE_S = 3.0


def ask(f, command):
    f.write((json.dumps(command) + "\n").encode())
    f.flush()
    return json.loads(f.readline())


def first_row(node):
    if node.get("class") == "MainCell":
        return node
    for child in node.get("children", []):
        found = first_row(child)
        if found:
            return found
    return None


def tree_pids(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as s:
                ppid = int(s.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(ppid, []).append(int(entry))
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children.get(pid, []))
    return pids


def kib(pid, field, path):
    try:
        with open(f"/proc/{pid}/{path}") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def measure(root):
    pids = tree_pids(root)
    rss = sum(kib(p, "VmRSS", "status") for p in pids) / 1024
    anon = sum(kib(p, "Anonymous", "smaps_rollup") for p in pids) / 1024
    return rss, anon, pids


def wait_for(f, deadline, what, test):
    while True:
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what} did not happen")
        tree = ask(f, {"cmd": "tree"})
        idle = ask(f, {"cmd": "idle"})
        if test(tree) and idle.get("idle"):
            return tree
        time.sleep(0.05)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/rel"
    app = os.path.join(build, "src/app/lanfeng-news")
    server_bin = os.path.join(build, "devserver/news-devserver")
    with tempfile.TemporaryDirectory() as tmp:
        server = subprocess.Popen([server_bin, "--port", "0", "--data", os.path.join(tmp, "srv")],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        proc = None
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
            data_dir = os.path.join(tmp, "app")
            os.makedirs(os.path.join(data_dir, "Preferences"))
            with open(os.path.join(data_dir, "Preferences/settings.json"), "w") as s:
                json.dump({"FirstGuideShow": True}, s)
            sock_path = os.path.join(tmp, "a.sock")
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            proc = subprocess.Popen([app, "--config", config, "--data-dir", data_dir,
                                     "--automation", sock_path], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + 60
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            while True:
                try:
                    sock.connect(sock_path)
                    break
                except OSError:
                    if time.monotonic() > deadline or proc.poll() is not None:
                        raise RuntimeError("the application did not open its automation socket")
                    time.sleep(0.01)
            f = sock.makefile("rwb")
            home = wait_for(f, deadline, "the home list",
                            lambda t: t.get("screen") == "QXBaseSortViewController"
                            and first_row(t["tree"]) is not None)
            home_rss, _, _ = measure(proc.pid)
            x, y, w, h = first_row(home["tree"])["frame"]
            if not ask(f, {"cmd": "tap", "x": x + w / 2, "y": y + h / 2}).get("ok"):
                raise RuntimeError("the tap on the first news row failed")
            wait_for(f, deadline, "the detail page",
                     lambda t: t.get("screen") == "WebLoadViewController")
            peak = (0.0, 0.0, [])
            end = time.monotonic() + SETTLE_S
            while time.monotonic() < end:
                sample = measure(proc.pid)
                if sample[0] > peak[0]:
                    peak = sample
                time.sleep(0.1)
            rss, anon, pids = peak
            sock.close()
            for pid in pids:
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as c:
                        argv = c.read().split(b"\0")
                except OSError:
                    continue
                kind = next((a.decode() for a in argv if a.startswith(b"--type=")), "")
                print(f"  {pid:7d} {os.path.basename(argv[0].decode()):22s} {kind:22s} "
                      f"{kib(pid, 'VmRSS', 'status') / 1024:6.1f} MiB")
            print(f"home screen alone      {home_rss:6.1f} MiB resident")
            verdict = "met" if rss <= TARGET_MIB else "NOT met"
            print(f"detail page open       {rss:6.1f} MiB resident over {len(pids)} processes "
                  f"(anonymous {anon:.1f} MiB)  target <= {TARGET_MIB:.0f} MiB: {verdict}")
        finally:
            if proc:
                proc.terminate()
                proc.wait(timeout=10)
            server.terminate()
            server.wait(timeout=10)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Resident memory of the application's whole process tree with one news detail page open.

Starts the local news server and the application (offscreen, launch picture off, guide seen),
waits for the home list, taps its first news row through the automation channel, waits until the
detail screen is idle (no request in flight, page loaded), then samples the resident memory (VmRSS)
of the application and every process below it (the web engine's helpers) for a few seconds and
prints the largest sum beside the target. Beside it: how much of that is anonymous memory (heaps,
script engine) rather than mapped files (mostly the web engine's library code, counted once in
each process that runs it), and the proportional sum (Pss: each shared page divided among the
processes that map it), which counts that library code once for the whole tree. The target is
judged on the resident sum.

usage: detail_memory.py [BUILD_DIR]   (default build/rel: a Release build)
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import lf_bench  # noqa: E402

TARGET_MIB = 200.0
SETTLE_S = 3.0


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
    pss = sum(kib(p, "Pss", "smaps_rollup") for p in pids) / 1024
    return rss, anon, pss, pids


def wait_for(f, deadline, what, test):
    while True:
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what} did not happen")
        tree = lf_bench.ask(f, {"cmd": "tree"})
        idle = lf_bench.ask(f, {"cmd": "idle"})
        if test(tree) and idle.get("idle"):
            return tree
        time.sleep(0.05)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/rel"
    app = os.path.join(build, "src/app/lanfeng-news")
    with tempfile.TemporaryDirectory() as tmp, lf_bench.local_server(build, tmp) as config:
        data_dir = lf_bench.app_data_dir(os.path.join(tmp, "app"))
        sock_path = os.path.join(tmp, "a.sock")
        proc = lf_bench.launch([app, "--config", config, "--data-dir", data_dir], sock_path)
        try:
            deadline = time.monotonic() + 60
            sock, f = lf_bench.connect(proc, sock_path, deadline, 0.01)
            home = wait_for(f, deadline, "the home list",
                            lambda t: t.get("screen") == "QXBaseSortViewController"
                            and lf_bench.first_row(t["tree"]) is not None)
            home_rss, _, _, _ = measure(proc.pid)
            x, y, w, h = lf_bench.first_row(home["tree"])["frame"]
            if not lf_bench.ask(f, {"cmd": "tap", "x": x + w / 2, "y": y + h / 2}).get("ok"):
                raise RuntimeError("the tap on the first news row failed")
            wait_for(f, deadline, "the detail page",
                     lambda t: t.get("screen") == "WebLoadViewController")
            peak = (0.0, 0.0, 0.0, [])
            end = time.monotonic() + SETTLE_S
            while time.monotonic() < end:
                sample = measure(proc.pid)
                if sample[0] > peak[0]:
                    peak = sample
                time.sleep(0.1)
            rss, anon, pss, pids = peak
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
            print(f"proportional (Pss)     {pss:6.1f} MiB, shared library pages counted once")
        finally:
            proc.terminate()
            proc.wait(timeout=10)


if __name__ == "__main__":
    main()

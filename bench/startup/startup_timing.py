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
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import lf_bench  # noqa: E402

HOME_LIST_TARGET_MS = 100.0
FIRST_FRAME_FACTOR = 1.5


def start_and_grab(argv, data_dir, sock_path):
    """Starts a program with an automation socket; returns (process, socket, start, first frame)."""
    start = time.monotonic()
    proc = lf_bench.launch(argv, sock_path)
    try:
        sock, f = lf_bench.connect(proc, sock_path, start + 30, 0.001)
        if not lf_bench.ask(f, {"cmd": "screenshot",
                                "path": os.path.join(data_dir, "first.png")})["ok"]:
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
            tree = lf_bench.ask(f, {"cmd": "tree"})
            idle = lf_bench.ask(f, {"cmd": "idle"})
            if tree.get("screen") == "QXBaseSortViewController" \
                    and lf_bench.first_row(tree["tree"]) is not None and idle.get("requests") == 0:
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
    with tempfile.TemporaryDirectory() as tmp, lf_bench.local_server(build, tmp) as config:
        samples = {"first frame": [], "home list": [], "bare window": []}
        for i in range(runs):
            data_dir = lf_bench.app_data_dir(os.path.join(tmp, f"app{i}"))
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


if __name__ == "__main__":
    main()
